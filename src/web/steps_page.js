// The steps page's script: shows one step at a time, keeps it in the address (#pass=3, #final) so
// that it can be linked and Back returns to the step before, draws the step on the page's one
// picture from the changes each step makes, writes the report from its data, and marks exactly
// that step's lines. Its data's keys are listed in docs/page-data.md. Every rule comes from the
// program's own C++, compiled to WebAssembly above: the page of a range typed into it, whether two
// numbers may dance, a hint on a pupil's board.
(() => {
  "use strict";
  const search = {};
  KoravelSearch(search);
  const ask = (name, ...args) => JSON.parse(search.ccall(name, "string", args.map((arg) => typeof arg), args));
  const script = document.currentScript;

  // The address: "#pass=3"; for a range typed into the page "#range=10-33&pass=3"; in play the
  // pupil's board too, "#range=10-33&pass=1&board=1+15,2+14", so that a reload keeps it.
  const readAddress = () => {
    const fields = { range: "", board: null, step: "" };
    decodeURIComponent(location.hash.slice(1)).split("&").forEach((part) => {
      if (part.startsWith("range=")) fields.range = part.slice("range=".length);
      else if (part.startsWith("board=")) fields.board = part.slice("board=".length);
      else if (part) fields.step = part;
    });
    return fields;
  };
  const addressOf = ({ range, board, step }) => "#" + [range ? "range=" + range : "", step,
    board === null ? "" : "board=" + board].filter((part) => part !== "").join("&");
  const fileRange = document.getElementById("range").defaultValue;
  let shownRange = fileRange;
  const typedRange = () => (shownRange === fileRange ? "" : shownRange);

  // The page of another range, from the search in the page: its parts take the place of the
  // shown page's, and the script starts on them anew.
  let pageData = JSON.parse(document.getElementById("page-data").textContent);
  const replacePage = (answer) => {
    Array.from(document.body.children).forEach((child) => { if (child !== script) child.remove(); });
    const parts = document.createElement("template");
    parts.innerHTML = answer.body;
    const dataElement = document.createElement("script");
    dataElement.type = "application/json";
    dataElement.id = "page-data";
    dataElement.textContent = JSON.stringify(answer.data);
    script.before(parts.content, dataElement);
    pageData = answer.data;
    shownRange = answer.range;
  };

  // The pieces in which a count of the partners fits take the search up to a second to plan: the
  // page is shown first, and the final step's summary says them after.
  const addPieces = (answer) => {
    if (shownRange !== answer.range) return;
    const summaries = document.querySelectorAll("section.step .summary");
    summaries[summaries.length - 1].textContent = ask("koravel_final_summary", answer.first, answer.last).summary;
  };

  // After the report is written and a frame with it drawn.
  const addPiecesLater = (answer) => {
    setTimeout(() => requestAnimationFrame(() => setTimeout(() => addPieces(answer), 0)), 0);
  };

  let shownPage = null;  // stops the listeners of the page shown
  const start = ({ inPlay = false, board = null, focus = null } = {}) => {
    if (shownPage) shownPage.abort();
    shownPage = new AbortController();
    const { signal } = shownPage;
    const data = pageData;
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
      const named = readAddress().step;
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
      // Where the step's point and its ringed numbers fit the view together, their middle stands in
      // the middle, so that every ringed number is seen.
      const view = (index) => {
        if (!holder.classList.contains("viewed")) return;
        const scale = graph.getBoundingClientRect().width / graph.viewBox.baseVal.width;
        const points = [steps[index].focus].concat(steps[index].rings.map((ring) =>
          [rings[ring].cx.baseVal.value, rings[ring].cy.baseVal.value]));
        const reach = rings.length > 0 ? rings[0].r.baseVal.value + 4 : 0;
        const [left, right] = [Math.min(...points.map(([x]) => x)) - reach, Math.max(...points.map(([x]) => x)) + reach];
        const [top, bottom] = [Math.min(...points.map(([, y]) => y)) - reach, Math.max(...points.map(([, y]) => y)) + reach];
        const fits = (right - left) * scale <= holder.clientWidth && (bottom - top) * scale <= holder.clientHeight;
        const [x, y] = fits ? [(left + right) / 2, (top + bottom) / 2] : steps[index].focus;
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
      // A couple drawn as the steps draw it: an arc where a chord would pass other numbers.
      const first = valueOf(0);
      const last = valueOf(numbers.length / 2 - 1);
      const couple = (className, from, to) => element("path",
        { class: className, d: search.ccall("koravel_couple_path", "string", ["number", "number", "number", "number"],
          [first, last, valueOf(from), valueOf(to)]) });
      return { holder, graph, numbers, heading, draw, view, redrawNumbers, drawNumber, valueOf, centreOf, element, layer,
        couple, first, last };
    })();

    // Try it yourself: the pupil pairs the numbers on the picture's circle, two at a time, by
    // clicks or by the arrow keys (or a number typed) and Enter; a couple stays where its sum is a
    // square. The steps' couples, marks and legend are hidden meanwhile, and the report too, which
    // would tell.
    const play = (() => {
      const panel = document.getElementById("play");
      const said = document.getElementById("play-said");
      const toggle = document.getElementById("play-toggle");
      const { graph, numbers, valueOf, centreOf, first, last } = picture;
      const count = numbers.length / 2;
      // Under the numbers: the couples, then the ring around the keyboard's place.
      const [startX, startY] = centreOf(0);
      const cursorRing = picture.element("circle",
        { class: "play-cursor", cx: startX, cy: startY, r: numbers[0].r.baseVal.value + 3 });
      picture.layer("play-layer").append(cursorRing);
      let partner = new Int32Array(count).fill(-1);
      let made = [];  // the pupil's couples in the order made, each with its line
      let picked = -1;  // a free number waiting for its partner
      let offered = -1;  // a number in a couple, picked once: picked again, its couple is taken back
      let cursor = 0;
      let playing = false;

      const say = (text) => {
        said.textContent = text;
        status.textContent = text;
      };
      const boardText = () => made.map(({ a, b }) => valueOf(a) + "+" + valueOf(b)).join(",");
      const keepInAddress = () => {
        history.replaceState(null, "", addressOf({ range: typedRange(), board: boardText(), step: ids[current] }));
      };
      const boardName = () => {
        const free = count - 2 * made.length;
        return "Your board: " + made.length + (made.length === 1 ? " couple, " : " couples, ") + free
          + (free === 1 ? " number free" : " numbers free")
          + ". The arrow keys move along the circle, or type a number; Enter picks it.";
      };
      const drawNumbers = () => {
        for (let offset = 0; offset < count; ++offset) {
          picture.drawNumber(offset, partner[offset] >= 0, offset === picked || offset === offered);
        }
        const [x, y] = centreOf(cursor);
        cursorRing.setAttribute("cx", x);
        cursorRing.setAttribute("cy", y);
        if (playing) graph.setAttribute("aria-label", boardName());
      };
      const solvedText = () => {
        const { only, pairings } = data.solution;
        const which = only ? "This is the only pairing there is."
          : pairings ? "It is one of " + pairings + " pairings." : "It is one of several pairings.";
        return "Solved: every number dances with a partner, each couple's sum a square. " + which
          + " Show the steps to see how the search finds one.";
      };
      const pair = (a, b) => {
        const line = picture.couple("play-couple", a, b);
        cursorRing.before(line);
        partner[a] = b;
        partner[b] = a;
        made.push({ a, b, line });
      };
      const takeBack = (offset) => {
        const at = made.findIndex(({ a, b }) => a === offset || b === offset);
        const [couple] = made.splice(at, 1);
        couple.line.remove();
        partner[couple.a] = -1;
        partner[couple.b] = -1;
        say(valueOf(couple.a) + " and " + valueOf(couple.b) + " taken back.");
      };
      const pick = (offset) => {
        const number = valueOf(offset);
        if (partner[offset] >= 0) {
          picked = -1;
          if (offered === offset) {
            offered = -1;
            takeBack(offset);
          } else {
            offered = offset;
            say(number + " dances with " + valueOf(partner[offset]) + ": pick " + number
              + " again to take that couple back.");
          }
        } else if (picked < 0) {
          offered = -1;
          picked = offset;
          say(number + " picked: now pick its partner.");
        } else if (picked === offset) {
          picked = -1;
          say(number + " put back.");
        } else {
          const firstPicked = valueOf(picked);
          const sum = firstPicked + number;
          if (search._koravel_is_couple(firstPicked, number)) {
            pair(picked, offset);
            const done = made.length * 2 === count;
            say(firstPicked + " + " + number + " = " + sum + ", a square." + (done ? " " + solvedText() : ""));
          } else {
            say(firstPicked + " + " + number + " = " + sum + " is not a square.");
          }
          picked = -1;
        }
        drawNumbers();
        keepInAddress();
      };
      const undo = () => {
        picked = -1;
        offered = -1;
        const last = made[made.length - 1];
        if (!last) {
          say("There is no couple to take back.");
          return;
        }
        takeBack(last.a);
        drawNumbers();
        keepInAddress();
      };
      // The hint is the C++'s, judged on the pupil's own board: a number with one partner left, a
      // couple to take back where the board cannot be finished, or the number with the fewest
      // partners and which of them lead to a pairing.
      const hint = () => {
        picked = -1;
        offered = -1;
        if (made.length * 2 === count) {
          drawNumbers();
          say(solvedText());
          return;
        }
        const { hint: told } = ask("koravel_board", first, last, boardText());
        const about = told.takeBack ? told.takeBack[0] : told.number;
        if (about >= first) cursor = about - first;
        drawNumbers();
        say("Hint: " + told.text);
      };
      const restart = () => {
        made.forEach((couple) => couple.line.remove());
        made = [];
        partner = new Int32Array(count).fill(-1);
        picked = -1;
        offered = -1;
        say("Every number is free again.");
        drawNumbers();
        keepInAddress();
      };
      const moveCursor = (to) => {
        cursor = (to + count) % count;
        drawNumbers();
        const number = valueOf(cursor);
        status.textContent = partner[cursor] >= 0 ? number + ", dancing with " + valueOf(partner[cursor]) : number + ", free";
      };
      // Digits typed within a second of each other name a number: "1", "7" goes to 17.
      let typed = "";
      let typedAt = 0;
      const goToTyped = (digit) => {
        const now = Date.now();
        typed = (now - typedAt < 1000 ? typed : "") + digit;
        typedAt = now;
        let offset = valueOf(0) <= Number(typed) && Number(typed) <= last ? Number(typed) - first : -1;
        if (offset < 0) {
          offset = Array.from({ length: count }, (_, at) => at).findIndex((at) => String(valueOf(at)).startsWith(typed));
        }
        if (offset >= 0) moveCursor(offset);
      };
      const keys = {
        ArrowRight: () => moveCursor(cursor + 1), ArrowDown: () => moveCursor(cursor + 1),
        ArrowLeft: () => moveCursor(cursor - 1), ArrowUp: () => moveCursor(cursor - 1),
        Home: () => moveCursor(0), End: () => moveCursor(count - 1),
        Enter: () => pick(cursor), " ": () => pick(cursor),
        u: undo, U: undo, h: hint, H: hint, s: restart, S: restart,
      };
      graph.addEventListener("keydown", (event) => {
        if (!playing || event.altKey || event.ctrlKey || event.metaKey) return;
        const key = /^[0-9]$/.test(event.key) ? () => goToTyped(event.key) : keys[event.key];
        if (!key) return;
        if (!/^[0-9]$/.test(event.key)) typed = "";
        event.preventDefault();
        event.stopPropagation();
        key();
      });
      // On the panel's buttons too, where the keys are shown.
      const panelKeys = { u: undo, U: undo, h: hint, H: hint, s: restart, S: restart };
      panel.addEventListener("keydown", (event) => {
        const key = panelKeys[event.key];
        if (!playing || !key || event.altKey || event.ctrlKey || event.metaKey) return;
        event.preventDefault();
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
          drawNumbers();
          say("Pick two numbers whose sum is a square.");
          if (focusBoard) graph.focus();
        } else {
          picture.heading.textContent = stepHeading;
          graph.removeAttribute("tabindex");
          graph.removeAttribute("aria-label");
          picture.redrawNumbers();
        }
        history.replaceState(null, "", addressOf({ range: typedRange(), board: on ? boardText() : null, step: ids[current] }));
      };
      // A board kept in the address, each of its couples checked by the search: one that is not
      // of this range, or not a couple, is refused with its reason and play starts empty.
      const restore = (kept) => {
        const answer = ask("koravel_board", first, last, kept);
        if (answer.refused) {
          say("The board in the address is not one of " + first + " to " + last + ": " + answer.refused + ".");
          return;
        }
        answer.couples.forEach(([x, y]) => pair(x - first, y - first));
        drawNumbers();
        say(made.length === 0 ? "Pick two numbers whose sum is a square."
          : "Your board is back: " + made.length + (made.length === 1 ? " couple." : " couples."));
      };
      toggle.addEventListener("click", () => set(!playing));
      panel.querySelector("[data-play=undo]").addEventListener("click", undo);
      panel.querySelector("[data-play=restart]").addEventListener("click", restart);
      panel.querySelector("[data-play=hint]").addEventListener("click", hint);
      panel.querySelector("[data-play=steps]").addEventListener("click", () => { set(false); toggle.focus(); });
      // The worksheet alone for the class, the key alone for the teacher, or both; the browser's own
      // printing prints both.
      panel.querySelectorAll("[data-play=print]").forEach((button) => {
        button.addEventListener("click", () => {
          document.body.dataset.prints = button.dataset.prints;
          window.print();
        });
      });
      // A class set: worksheets of ranges of about this size, each with one pairing, from the search.
      const classSet = panel.querySelector("[data-play=class-set]");
      if (classSet) {
        classSet.addEventListener("click", () => {
          const answer = ask("koravel_class_set", first, last, Number(document.getElementById("class-size").value));
          if (answer.refused) {
            say("No class set: " + answer.refused + ".");
            return;
          }
          const parts = document.createElement("template");
          parts.innerHTML = answer.markup;
          script.before(parts.content);
          say(answer.ranges.length + " worksheets: " + answer.ranges.join(", ") + ", each with one pairing.");
          document.body.dataset.prints = "class";
          window.print();
        });
      }
      window.addEventListener("afterprint", () => {
        document.body.removeAttribute("data-prints");
        document.querySelectorAll(".class-set").forEach((set) => set.remove());
      }, { signal });
      return { isOn: () => playing, set, restore };
    })();

    // Where the pairings are few, the final step shows each in turn, drawn as the search's is: its
    // couples thick, the hostess's the answer.
    const otherPairings = (() => {
      const pairings = data.solution.allPairings;
      if (pairings.length < 2) return { reset: () => {} };
      const { first } = picture;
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
            if (partner > first + offset) layer.append(picture.couple(offset === 0 ? "answer" : "paired", offset, partner - first));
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
      // The pane holds whole lines, so that none at its foot is cut in half.
      report.style.setProperty("--line-height", height + "px");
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
      history.pushState(null, "", addressOf({ range: typedRange(), board: null, step: ids[target] }));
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
      if (event.target.closest && event.target.closest("input")) return;
      // In the report the keys scroll it, as in any text; in play they move along the circle.
      if (!move || report.contains(event.target) || play.isOn()) return;
      if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      event.preventDefault();
      go(move());
    }, { signal });
    // Back to an address of another range solves that range again.
    const followAddress = () => {
      const named = readAddress().range || fileRange;
      if (named !== shownRange) solve(named, { inPlay: play.isOn() });
      else show(stepFromAddress());
    };
    window.addEventListener("popstate", followAddress, { signal });
    window.addEventListener("hashchange", followAddress, { signal });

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
    }, { signal });
    window.addEventListener("afterprint", () => {
      document.querySelectorAll(".picture.printed").forEach((copy) => copy.remove());
      document.body.classList.remove("prints-each-picture", "prints-no-report");
      if (playAfterPrint) play.set(true, false);
      playAfterPrint = false;
    }, { signal });

    // The range typed is solved by the page's own search, or refused with the reason
    // koravel-report would give.
    const rangeForm = document.querySelector(".range-form");
    const rangeSaid = document.getElementById("range-said");
    rangeForm.hidden = false;
    rangeForm.addEventListener("submit", (event) => {
      event.preventDefault();
      const typedText = document.getElementById("range").value.trim();
      if (!solve(typedText, { inPlay: play.isOn(), focus: "range" })) return;
      history.pushState(null, "", addressOf({ range: typedRange(), board: play.isOn() ? "" : null, step: "" }));
    });

    report.setAttribute("aria-busy", "true");
    document.querySelector(".controls").hidden = false;
    show(stepFromAddress());
    if (inPlay) play.set(true, false);
    if (inPlay && board) play.restore(board);
    if (focus) document.getElementById(focus).focus();
    // After the first picture is drawn; a timer, unlike a frame's callback, runs in a tab that
    // is not shown as well.
    setTimeout(() => {
      writeReport();
      markLines(ids[current]);
    }, 0);

    // Solves the range named and shows its page, in play if asked; false, with the reason beside
    // the range's field, where it is refused.
    function solve(range, how) {
      const answer = ask("koravel_page", range);
      if (answer.refused) {
        rangeSaid.textContent = "Not solved: " + answer.refused + ".";
        return false;
      }
      replacePage(answer);
      start(how);
      if (answer.piecesLater) addPiecesLater(answer);
      return true;
    }
  };

  // The page opens at the range and the board that its address names, if any.
  const opened = readAddress();
  const opensInPlay = document.body.dataset.opens === "play" || opened.board !== null;
  document.body.removeAttribute("data-opens");
  const answer = opened.range && opened.range !== fileRange ? ask("koravel_page", opened.range) : {};
  if (answer.body) replacePage(answer);
  start({ inPlay: opensInPlay, board: opened.board });
  if (answer.piecesLater) addPiecesLater(answer);
  if (answer.refused) document.getElementById("range-said").textContent = "Not solved: " + answer.refused + ".";
})();
