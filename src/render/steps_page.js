// The steps page's script: shows one step at a time, keeps it in the address (#pass=3, #final) so
// that it can be linked and Back returns to the step before, and marks exactly that step's lines.
(() => {
  "use strict";
  const steps = Array.from(document.querySelectorAll("section.step"));
  const links = Array.from(document.querySelectorAll(".step-links a"));
  const report = document.getElementById("report");
  const status = document.getElementById("status");
  const buttons = Array.from(document.querySelectorAll("button[data-go]"));
  let current = -1;

  // Without script the address jumps to a step's section; with it the step is shown in place.
  const ids = steps.map((step) => step.id);
  steps.forEach((step) => step.removeAttribute("id"));
  const notice = document.getElementById("notice");
  // An address that names no step (an old link, a typing slip) shows the first step, and says so.
  const stepFromAddress = () => {
    const named = decodeURIComponent(location.hash.slice(1));
    const index = ids.indexOf(named);
    notice.hidden = index >= 0 || named === "";
    notice.textContent = notice.hidden ? "" : "This page has no step \u201c" + named + "\u201d: the first step is shown.";
    return Math.max(0, index);
  };

  // Each step's lines stand in blocks of their own; the current step's blocks are marked by an
  // attribute that screen readers announce and the style sheet highlights, which costs a step
  // switch no layout of the report.
  const blocksOf = new Map(ids.map((id) => [id, []]));
  document.querySelectorAll("#report .step-lines").forEach((block) => {
    if (blocksOf.has(block.dataset.step)) blocksOf.get(block.dataset.step).push(block);
  });
  let marked = [];

  const markLines = (id) => {
    marked.forEach((block) => block.removeAttribute("aria-current"));
    marked = blocksOf.get(id);
    marked.forEach((block) => block.setAttribute("aria-current", "step"));
    if (marked.length > 0) report.scrollTop = marked[0].offsetTop - report.clientTop - 8;
  };

  const show = (index) => {
    if (index === current) return;
    // Only the step that goes and the one that comes change, however many steps there are.
    if (current < 0) {
      steps.forEach((other) => { other.hidden = true; });
    } else {
      steps[current].hidden = true;
      links[current].removeAttribute("aria-current");
    }
    current = index;
    const step = steps[index];
    step.hidden = false;
    links[index].setAttribute("aria-current", "step");
    // aria-disabled rather than disabled: a button that is pressed to the end keeps the focus.
    buttons.forEach((button) => {
      const leads = moves[button.dataset.go]();
      button.setAttribute("aria-disabled", String(leads < 0 || leads >= steps.length || leads === index));
    });
    markLines(ids[index]);
    status.textContent = "Step " + (index + 1) + " of " + steps.length + ", "
      + step.querySelector("h2").textContent + ": " + step.querySelector(".summary").textContent;
  };

  const go = (index) => {
    const target = Math.min(Math.max(index, 0), steps.length - 1);
    if (target === current) return;
    history.pushState(null, "", "#" + ids[target]);
    notice.hidden = true;
    show(target);
  };

  const moves = {
    first: () => 0,
    previous: () => current - 1,
    next: () => current + 1,
    last: () => steps.length - 1,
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
    // In the report the keys scroll it, as in any text.
    if (!move || report.contains(event.target)) return;
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    go(move());
  });
  window.addEventListener("popstate", () => show(stepFromAddress()));
  window.addEventListener("hashchange", () => show(stepFromAddress()));

  document.querySelector(".controls").hidden = false;
  show(stepFromAddress());
})();
