// The steps page's script: shows one step at a time, keeps it in the address (#pass=3, #final) so
// that it can be linked and Back returns to the step before, draws the step on the page's one
// picture from the changes each step makes, writes the report from its data, and marks exactly
// that step's lines. Its data's keys are listed in docs/page-data.md.
(() => {
  "use strict";
  const data = JSON.parse(document.getElementById("page-data").textContent);
  const sections = Array.from(document.querySelectorAll("section.step"));
  const links = Array.from(document.querySelectorAll(".step-links a"));
  const report = document.getElementById("report");
  const status = document.getElementById("status");
  const buttons = Array.from(document.querySelectorAll("button[data-go]"));
  let current = -1;

  // Without script the address jumps to a step's section; with it the step is shown in place.
  const ids = sections.map((section) => section.id);
  sections.forEach((section) => section.removeAttribute("id"));
  const notice = document.getElementById("notice");
  // An address that names no step (an old link, a typing slip) shows the first step, and says so.
  const stepFromAddress = () => {
    const named = decodeURIComponent(location.hash.slice(1));
    const index = ids.indexOf(named);
    notice.hidden = index >= 0 || named === "";
    notice.textContent = notice.hidden ? "" : "This page has no step \u201c" + named + "\u201d: the first step is shown.";
    return Math.max(0, index);
  };

  // The picture shows the final step as written; each step's state is its changes from the
  // first step on, and drawing it changes only the elements that differ from what is shown.
  const picture = (() => {
    const holder = document.querySelector(".picture");
    const graph = holder.querySelector("svg.graph");
    const legend = holder.querySelector("svg.legend");
    const steps = data.picture.steps;
    const roles = ["off"].concat(data.picture.roles);
    // The thin couples, thousands in a large range, are drawn by one path per role; the thick
    // ones each by an element of their own, numbered after them.
    const segments = data.picture.segments;
    const thinPaths = new Map(Array.from(graph.querySelectorAll("g.thin > path"), (path) => [path.getAttribute("class"), path]));
    const thick = Array.from(graph.querySelector("g.couples").children);
    const coupleCount = segments.length + thick.length;
    const badges = Array.from(graph.querySelector("g.badges").children);
    const numbers = graph.querySelector("g.numbers").children;  // a disc and its label, for each number
    const rings = Array.from(graph.querySelector("g.rings").children);
    const outlines = Array.from(graph.querySelector("g.outlines").children);
    const heading = graph.querySelector("text");
    const title = graph.querySelector("title");
    const legendRows = Array.from(holder.querySelector("template.legend-rows").content.firstElementChild.children);
    const shownRows = legend.querySelector("g.rows");
    const firstRow = Number(legend.getAttribute("data-first-row"));
    const rowHeight = Number(legend.getAttribute("data-row-height"));
    const width = legend.viewBox.baseVal.width;

    const stateAt = (index) => {
      const state = {
        roles: new Uint8Array(coupleCount),
        badges: new Int32Array(badges.length),
        taken: new Uint8Array(numbers.length / 2),
        step: steps[index],
      };
      for (let at = 0; at <= index; ++at) {
        const step = steps[at];
        for (let i = 0; i < step.couples.length; i += 2) state.roles[step.couples[i]] = step.couples[i + 1];
        for (let i = 0; i < step.badges.length; i += 2) state.badges[step.badges[i]] = step.badges[i + 1];
        step.takenToggled.forEach((offset) => { state.taken[offset] ^= 1; });
      }
      return state;
    };
    let shown = stateAt(steps.length - 1);

    // A number's disc and label as a step shows it, or as play does, with the number picked.
    const drawNumber = (offset, taken, picked = false) => {
      const hostess = offset === 0;
      numbers[2 * offset].setAttribute("class",
        "number" + (hostess ? " hostess" : "") + (taken ? " taken" : "") + (picked ? " picked" : ""));
      const label = numbers[2 * offset + 1];
      if (taken || hostess) label.setAttribute("class", taken ? "on-taken" : "on-hostess");
      else label.removeAttribute("class");
    };

    // Only the legend's own picture changes its size: the graph, whose size stays, is not laid
    // out again.
    const drawLegend = (rows, height) => {
      shownRows.replaceChildren(...rows.map((row, place) => {
        const copy = legendRows[row].cloneNode(true);
        copy.setAttribute("transform", "translate(0 " + (firstRow + place * rowHeight) + ")");
        return copy;
      }));
      legend.setAttribute("height", height);
      legend.setAttribute("viewBox", "0 0 " + width + " " + height);
    };

    const drawThin = (shownRoles) => {
      let changed = false;
      for (let i = 0; i < segments.length && !changed; ++i) changed = shownRoles[i] !== shown.roles[i];
      if (!changed) return;
      const parts = new Map(Array.from(thinPaths.keys(), (role) => [role, []]));
      for (let i = 0; i < segments.length; ++i) {
        if (shownRoles[i] !== 0) parts.get(roles[shownRoles[i]]).push(segments[i]);
      }
      parts.forEach((part, role) => thinPaths.get(role).setAttribute("d", part.join(" ")));
    };

    const draw = (index) => {
      const target = stateAt(index);
      drawThin(target.roles);
      for (let i = segments.length; i < coupleCount; ++i) {
        if (target.roles[i] !== shown.roles[i]) thick[i - segments.length].setAttribute("class", roles[target.roles[i]]);
      }
      target.badges.forEach((pass, i) => {
        if (pass === shown.badges[i]) return;
        badges[i].classList.toggle("off", pass === 0);
        if (pass > 0) badges[i].lastElementChild.textContent = pass;
      });
      target.taken.forEach((taken, offset) => {
        if (taken !== shown.taken[offset]) drawNumber(offset, taken === 1);
      });
      // The rings and the proof's outlines of the step that goes are hidden, the coming one's shown.
      [["rings", rings, "ring"], ["outlines", outlines, "outline"]].forEach(([key, marks, name]) => {
        shown.step[key].forEach((mark) => marks[mark].setAttribute("class", name + " off"));
        target.step[key].forEach((mark) => marks[mark].setAttribute("class", name));
      });
      if (target.step.legendRows.join() !== shown.step.legendRows.join()) {
        drawLegend(target.step.legendRows, target.step.legendHeight);
      }
      heading.textContent = target.step.heading;
      title.textContent = target.step.description;
      shown = target;
    };

    // A picture larger than its view is scrolled to the step's point, which stands in the middle.
    const view = (index) => {
      if (!holder.classList.contains("viewed")) return;
      const scale = graph.getBoundingClientRect().width / graph.viewBox.baseVal.width;
      const [x, y] = steps[index].focus;
      holder.scrollTo(x * scale - holder.clientWidth / 2, y * scale - holder.clientHeight / 2);
    };
    // Each number shown again as the step drawn last shows it.
    const redrawNumbers = () => shown.taken.forEach((taken, offset) => drawNumber(offset, taken === 1));
    // For the layers drawn over the steps' picture: a number's value and centre, and new elements.
    const valueOf = (offset) => Number(numbers[2 * offset + 1].textContent);
    const centreOf = (offset) => [numbers[2 * offset].cx.baseVal.value, numbers[2 * offset].cy.baseVal.value];
    const element = (name, attributes) => {
      const made = document.createElementNS(graph.namespaceURI, name);
      Object.entries(attributes).forEach(([key, value]) => made.setAttribute(key, value));
      return made;
    };
    // A layer under the numbers, over the steps' couples.
    const layer = (className) => {
      const made = element("g", { class: className });
      graph.querySelector("g.numbers").before(made);
      return made;
    };
    const line = (className, from, to) => {
      const [x1, y1] = centreOf(from);
      const [x2, y2] = centreOf(to);
      return element("line", { class: className, x1, y1, x2, y2 });
    };
    return { holder, graph, numbers, heading, draw, view, redrawNumbers, drawNumber, valueOf, centreOf, element, layer,
      line };
  })();

  // Try it yourself: the pupil pairs the numbers on the picture's circle, two at a time, by
  // clicks or by the arrow keys and Enter; a couple stays where its sum is a square. The steps'
  // couples, marks and legend are hidden meanwhile, and the report too, which would tell.
  const play = (() => {
    const panel = document.getElementById("play");
    const said = document.getElementById("play-said");
    const toggle = document.getElementById("play-toggle");
    const { graph, numbers, valueOf, centreOf } = picture;
    const count = numbers.length / 2;
    const isSquare = (sum) => Number.isInteger(Math.sqrt(sum));
    // Under the numbers: the couples, then the ring around the keyboard's place.
    const [startX, startY] = centreOf(0);
    const cursorRing = picture.element("circle",
      { class: "play-cursor", cx: startX, cy: startY, r: numbers[0].r.baseVal.value + 3 });
    picture.layer("play-layer").append(cursorRing);
    let partner = new Int32Array(count).fill(-1);
    let made = [];  // the pupil's couples in the order made, each with its line
    let picked = -1;
    let cursor = 0;
    let playing = false;

    const say = (text) => {
      said.textContent = text;
      status.textContent = text;
    };
    const drawNumbers = () => {
      for (let offset = 0; offset < count; ++offset) picture.drawNumber(offset, partner[offset] >= 0, offset === picked);
      const [x, y] = centreOf(cursor);
      cursorRing.setAttribute("cx", x);
      cursorRing.setAttribute("cy", y);
    };
    const solvedText = () => {
      const { only, pairings } = data.solution;
      const which = only ? "This is the only pairing there is."
        : pairings ? "It is one of " + pairings + " pairings." : "It is one of several pairings.";
      return "Solved: every number dances with a partner, each couple's sum a square. " + which
        + " Show the steps to see how the search finds one.";
    };
    const pair = (a, b) => {
      const line = picture.line("play-couple", a, b);
      cursorRing.before(line);
      partner[a] = b;
      partner[b] = a;
      made.push({ a, b, line });
    };
    const pick = (offset) => {
      const number = valueOf(offset);
      if (partner[offset] >= 0) {
        say(number + " already dances with " + valueOf(partner[offset]) + "; Undo takes the last couple back.");
      } else if (picked < 0) {
        picked = offset;
        say(number + " picked: now pick its partner.");
      } else if (picked === offset) {
        picked = -1;
        say(number + " put back.");
      } else {
        const first = valueOf(picked);
        const sum = first + number;
        if (isSquare(sum)) {
          pair(picked, offset);
          const done = made.length * 2 === count;
          say(first + " + " + number + " = " + sum + ", a square." + (done ? " " + solvedText() : ""));
        } else {
          say(first + " + " + number + " = " + sum + " is not a square.");
        }
        picked = -1;
      }
      drawNumbers();
    };
    const undo = () => {
      const last = made.pop();
      if (!last) {
        say("There is no couple to take back.");
        return;
      }
      last.line.remove();
      partner[last.a] = -1;
      partner[last.b] = -1;
      picked = -1;
      say(valueOf(last.a) + " and " + valueOf(last.b) + " taken back.");
      drawNumbers();
    };
    // The next step the search would take from the pupil's board, in the report's words: a number
    // left without a partner first; then, while every couple made is one of the search's own, the
    // search's next couple; else a number with only one partner left, or the one with fewest.
    const first = valueOf(0);
    const offsetOf = (number) => number - first;
    const coupleName = (a, b) => Math.min(a, b) + "+" + Math.max(a, b);
    const searchCouples = new Set(data.solution.moves.map((move) => coupleName(move.x, move.y)));
    const freePartnersOf = (offset) => {
      const partners = [];
      for (let other = 0; other < count; ++other) {
        if (other !== offset && partner[other] < 0 && isSquare(valueOf(offset) + valueOf(other))) partners.push(other);
      }
      return partners;
    };
    const listed = (names) => names.length < 2 ? names.join("")
      : names.slice(0, -1).join(", ") + " and " + names[names.length - 1];
    const showHint = (offset, text) => {
      cursor = offset;
      drawNumbers();
      say("Hint: " + text);
    };
    const hint = () => {
      const free = [...Array(count).keys()].filter((offset) => partner[offset] < 0);
      if (free.length === 0) {
        say(solvedText());
        return;
      }
      const stranded = free.find((offset) => freePartnersOf(offset).length === 0);
      if (stranded !== undefined) {
        const number = valueOf(stranded);
        const takers = made.filter(({ a, b }) => isSquare(number + valueOf(a)) || isSquare(number + valueOf(b)))
          .map(({ a, b }) => coupleName(valueOf(a), valueOf(b)));
        showHint(stranded, number + " has no partner left"
          + (takers.length ? ": " + listed(takers) + " took its partners" : "") + ". Undo takes the last couple back.");
        return;
      }
      if (made.every(({ a, b }) => searchCouples.has(coupleName(valueOf(a), valueOf(b))))) {
        const next = data.solution.moves.find((move) => partner[offsetOf(move.x)] < 0 && partner[offsetOf(move.y)] < 0);
        if (next) {
          if (next.onlyCandidateOf) {
            const other = next.onlyCandidateOf === next.x ? next.y : next.x;
            showHint(offsetOf(next.onlyCandidateOf), next.onlyCandidateOf + " can dance only with " + other + ".");
          } else if (next.restRuledOut) {
            showHint(offsetOf(next.x), next.x + " can dance only with " + next.y + ": its other candidates are ruled out.");
          } else if (next.candidates) {
            showHint(offsetOf(next.x), "nothing is forced: " + next.x + " has the fewest candidates, " + next.candidates
              + "; the search tries " + next.x + " + " + next.y + ".");
          } else {
            showHint(offsetOf(next.x), next.x + " + " + next.y + " is forced.");
          }
          return;
        }
      }
      const fewest = free.reduce((best, offset) =>
        freePartnersOf(offset).length < freePartnersOf(best).length ? offset : best);
      const partners = freePartnersOf(fewest).map(valueOf);
      showHint(fewest, partners.length === 1 ? valueOf(fewest) + " can dance only with " + partners[0] + "."
        : valueOf(fewest) + " has the fewest partners left: " + listed(partners.map(String)) + ".");
    };
    const restart = () => {
      made.forEach((move) => move.line.remove());
      made = [];
      partner = new Int32Array(count).fill(-1);
      picked = -1;
      say("Every number is free again.");
      drawNumbers();
    };
    const moveCursor = (to) => {
      cursor = (to + count) % count;
      drawNumbers();
      const number = valueOf(cursor);
      status.textContent = partner[cursor] >= 0 ? number + ", dancing with " + valueOf(partner[cursor]) : number + ", free";
    };
    const keys = {
      ArrowRight: () => moveCursor(cursor + 1), ArrowDown: () => moveCursor(cursor + 1),
      ArrowLeft: () => moveCursor(cursor - 1), ArrowUp: () => moveCursor(cursor - 1),
      Home: () => moveCursor(0), End: () => moveCursor(count - 1),
      Enter: () => pick(cursor), " ": () => pick(cursor),
    };
    graph.addEventListener("keydown", (event) => {
      const key = keys[event.key];
      if (!playing || !key || event.altKey || event.ctrlKey || event.metaKey) return;
      event.preventDefault();
      event.stopPropagation();
      key();
    });
    graph.addEventListener("click", (event) => {
      if (!playing) return;
      const target = event.target.closest("g.numbers > *");
      if (!target) return;
      const index = Array.prototype.indexOf.call(numbers, target);
      cursor = Math.floor(index / 2);
      pick(cursor);
    });
    let stepHeading = "";
    // A page that opens in play leaves the focus, and the view, at its top.
    const set = (on, focusBoard = true) => {
      playing = on;
      document.body.classList.toggle("playing", on);
      panel.hidden = !on;
      toggle.setAttribute("aria-pressed", String(on));
      if (on) {
        stepHeading = picture.heading.textContent;
        picture.heading.textContent = "Pair the numbers";
        graph.setAttribute("tabindex", "0");
        graph.setAttribute("aria-label", "The numbers on a circle: the arrow keys move along it, Enter picks a number");
        drawNumbers();
        say("Pick two numbers whose sum is a square.");
        if (focusBoard) graph.focus();
      } else {
        picture.heading.textContent = stepHeading;
        graph.removeAttribute("tabindex");
        graph.removeAttribute("aria-label");
        picture.redrawNumbers();
      }
    };
    toggle.addEventListener("click", () => set(!playing));
    panel.querySelector("[data-play=undo]").addEventListener("click", undo);
    panel.querySelector("[data-play=restart]").addEventListener("click", restart);
    panel.querySelector("[data-play=hint]").addEventListener("click", hint);
    panel.querySelector("[data-play=steps]").addEventListener("click", () => { set(false); toggle.focus(); });
    const print = panel.querySelector("[data-play=print]");
    if (print) print.addEventListener("click", () => window.print());
    return { isOn: () => playing, set };
  })();

  // Where the pairings are few, the final step shows each in turn, drawn as the search's is: its
  // couples thick, the hostess's the answer.
  const otherPairings = (() => {
    const pairings = data.solution.allPairings;
    if (pairings.length < 2) return { reset: () => {} };
    const first = picture.valueOf(0);
    const layer = picture.layer("pairing-layer");
    const control = document.createElement("div");
    control.className = "other-pairings";
    control.innerHTML = '<button type="button" data-pairing="-1">Previous pairing</button> '
      + '<span class="pairing-shown"></span> <button type="button" data-pairing="1">Next pairing</button>';
    sections[sections.length - 1].append(control);
    const label = control.querySelector(".pairing-shown");
    let shownPairing = 0;
    const draw = (index) => {
      shownPairing = (index + pairings.length) % pairings.length;
      layer.replaceChildren();
      document.body.classList.toggle("other-pairing", shownPairing > 0);
      if (shownPairing > 0) {
        pairings[shownPairing].forEach((partner, offset) => {
          if (partner > first + offset) layer.append(picture.line(offset === 0 ? "answer" : "paired", offset, partner - first));
        });
      }
      label.textContent = "Pairing " + (shownPairing + 1) + " of " + pairings.length
        + (shownPairing === 0 ? ", the search's" : ": " + first + " dances with " + pairings[shownPairing][0]);
    };
    control.querySelectorAll("button").forEach((button) => {
      button.addEventListener("click", () => {
        draw(shownPairing + Number(button.dataset.pairing));
        status.textContent = label.textContent;
      });
    });
    draw(0);
    return { reset: () => { if (shownPairing !== 0) draw(0); } };
  })();

  // The report's text, written from its data once the first picture is drawn. Each step's lines
  // stand in blocks of their own; the current step's blocks are marked by an attribute that screen
  // readers announce and the style sheet highlights, line by line as wide as its text, which costs
  // a step switch no layout. A block's lines come in chunks that the browser lays out only near
  // the view, each sized meanwhile from its lines and the height a line takes, measured once.
  const ChunkLines = 2048;
  const blocksOf = new Map(ids.map((id) => [id, []]));
  let reportLines = 0;
  const lineHeight = () => {
    const ProbeLines = 100;
    const probe = document.createElement("span");
    probe.className = "step-lines";
    probe.textContent = "0\n".repeat(ProbeLines);
    report.append(probe);
    const height = probe.getBoundingClientRect().height / ProbeLines;
    probe.remove();
    return height;
  };
  const blockOf = (id, texts, height) => {
    const block = document.createElement("span");
    block.className = "step-lines";
    block.dataset.step = id;
    for (let at = 0; at < texts.length; at += ChunkLines) {
      const lines = texts.slice(at, at + ChunkLines);
      const chunk = document.createElement("span");
      chunk.className = "chunk";
      chunk.style.containIntrinsicBlockSize = "auto " + lines.length * height + "px";
      const text = document.createElement("span");
      text.className = "text";
      text.textContent = lines.join("\n") + "\n";
      chunk.append(text);
      block.append(chunk);
    }
    return block;
  };
  const writeReport = () => {
    const { lines, blocks } = data.report;
    const height = lineHeight();
    const written = document.createDocumentFragment();
    let candidates = [];
    let loose = "";
    blocks.forEach((block) => {
      if (typeof block === "string") {
        loose += block + "\n";
        return;
      }
      if (loose) written.append(loose);
      loose = "";
      if (block.candidates) candidates = block.candidates;
      if (block.droppedCandidates) {
        const dropped = new Set(block.droppedCandidates);
        candidates = candidates.filter((line) => !dropped.has(line));
      }
      const own = block.candidates || block.droppedCandidates ? candidates.map((line) => lines[line]) : [];
      const texts = (block.linesBefore || []).concat(own, block.linesAfter || []);
      reportLines += texts.length;
      const element = blockOf(block.step, texts, height);
      written.append(element);
      if (blocksOf.has(block.step)) blocksOf.get(block.step).push(element);
    });
    if (loose) written.append(loose);
    report.append(written);
    report.removeAttribute("aria-busy");
  };
  let marked = [];

  const markLines = (id) => {
    marked.forEach((block) => block.removeAttribute("aria-current"));
    marked = blocksOf.get(id);
    marked.forEach((block) => block.setAttribute("aria-current", "step"));
    if (marked.length > 0) report.scrollTop = marked[0].offsetTop - report.clientTop - 8;
  };

  // The current step's link, where the links scroll, is scrolled into their sight alone.
  const stepLinks = document.querySelector(".step-links");
  const keepInSight = (link) => {
    if (stepLinks.scrollHeight <= stepLinks.clientHeight) return;
    const list = stepLinks.getBoundingClientRect();
    const shown = link.getBoundingClientRect();
    if (shown.top < list.top) stepLinks.scrollTop -= list.top - shown.top;
    else if (shown.bottom > list.bottom) stepLinks.scrollTop += shown.bottom - list.bottom;
  };

  const show = (index) => {
    if (index === current) return;
    otherPairings.reset();
    // Only the step that goes and the one that comes change, however many steps there are.
    if (current < 0) {
      sections.forEach((other) => { other.hidden = true; });
    } else {
      sections[current].hidden = true;
      links[current].removeAttribute("aria-current");
    }
    current = index;
    const section = sections[index];
    section.hidden = false;
    links[index].setAttribute("aria-current", "step");
    keepInSight(links[index]);
    picture.draw(index);
    picture.view(index);
    // aria-disabled rather than disabled: a button that is pressed to the end keeps the focus.
    buttons.forEach((button) => {
      const leads = moves[button.dataset.go]();
      button.setAttribute("aria-disabled", String(leads < 0 || leads >= sections.length || leads === index));
    });
    if (!report.hasAttribute("aria-busy")) markLines(ids[index]);
    status.textContent = "Step " + (index + 1) + " of " + sections.length + ", "
      + section.querySelector("h2").textContent + ": " + section.querySelector(".summary").textContent;
  };

  const go = (index) => {
    const target = Math.min(Math.max(index, 0), sections.length - 1);
    if (target === current) return;
    history.pushState(null, "", "#" + ids[target]);
    notice.hidden = true;
    show(target);
  };

  const moves = {
    first: () => 0,
    previous: () => current - 1,
    next: () => current + 1,
    last: () => sections.length - 1,
  };
  const keys = { ArrowLeft: moves.previous, ArrowRight: moves.next, Home: moves.first, End: moves.last };

  buttons.forEach((button) => {
    button.addEventListener("click", () => go(moves[button.dataset.go]()));
  });
  links.forEach((link, index) => {
    link.addEventListener("click", (event) => { event.preventDefault(); go(index); });
  });
  document.addEventListener("keydown", (event) => {
    const move = keys[event.key];
    // In the report the keys scroll it, as in any text; in play they move along the circle.
    if (!move || report.contains(event.target) || play.isOn()) return;
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    go(move());
  });
  window.addEventListener("popstate", () => show(stepFromAddress()));
  window.addEventListener("hashchange", () => show(stepFromAddress()));

  // On paper each step is printed with its picture, drawn for it and copied, where the picture
  // prints at all: one whose numbers would be too small on paper does not, and the final pairing
  // is printed as a list of couples instead.
  const printsPictures = !picture.holder.classList.contains("unprinted");
  // In play the page prints its worksheet and key, which are written in its markup; a page whose
  // numbers are too many for a worksheet prints its steps, and play goes on after.
  const hasWorksheet = document.querySelector(".worksheet") !== null;
  let playAfterPrint = false;
  // A report of more lines than this would take the browser minutes and gigabytes to lay out
  // for paper; koravel-report prints it.
  const PrintedLinesAtMost = 50000;
  window.addEventListener("beforeprint", () => {
    if (play.isOn() && hasWorksheet) return;
    playAfterPrint = play.isOn();
    if (playAfterPrint) play.set(false);
    document.body.classList.toggle("prints-no-report", reportLines > PrintedLinesAtMost);
    if (!printsPictures) return;
    sections.forEach((section, index) => {
      picture.draw(index);
      const copy = picture.holder.cloneNode(true);
      copy.querySelector("template").remove();
      copy.classList.add("printed");
      section.append(copy);
    });
    picture.draw(current);
    document.body.classList.add("prints-each-picture");
  });
  window.addEventListener("afterprint", () => {
    document.querySelectorAll(".picture.printed").forEach((copy) => copy.remove());
    document.body.classList.remove("prints-each-picture", "prints-no-report");
    if (playAfterPrint) play.set(true, false);
    playAfterPrint = false;
  });

  report.setAttribute("aria-busy", "true");
  document.querySelector(".controls").hidden = false;
  show(stepFromAddress());
  if (document.body.dataset.opens === "play") play.set(true, false);
  // After the first picture is drawn; a timer, unlike a frame's callback, runs in a tab that
  // is not shown as well.
  setTimeout(() => {
    writeReport();
    markLines(ids[current]);
  }, 0);
})();
