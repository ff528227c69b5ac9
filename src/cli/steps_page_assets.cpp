// The page's style and script, inline so that the page needs no other file.
#include "steps_page_assets.h"

namespace koravel {

// Every colour pair here keeps a contrast of at least 4.5:1 in both schemes. The picture's own
// colours are replaced through its classes; the roles differ by line style and label as well.
const char* const StepsPageStyle = R"css(:root {
  color-scheme: light dark;
  --bg: #ffffff; --ink: #1b1b1b; --muted: #595959; --forced: #b3261e; --link: #0b57d0;
  --mark-bg: #fff0a0; --hostess: #ffd54a; --on-hostess: #1b1b1b; --rule: #767676;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #121212; --ink: #e8e8e8; --muted: #a6a6a6; --forced: #ff8a80; --link: #8ab4f8;
    --mark-bg: #4d3f00; --hostess: #ffd54a; --on-hostess: #1b1b1b; --rule: #8f8f8f;
  }
}
body {
  margin: 0 auto; padding: 1rem 1.5rem 2rem; max-width: 76rem;
  background: var(--bg); color: var(--ink); font: 1rem/1.45 "Liberation Sans", Arial, Helvetica, sans-serif;
}
h1 { font-size: 1.6rem; margin: 0.5rem 0; }
h2 { font-size: 1.2rem; margin: 0.75rem 0 0.25rem; }
a { color: var(--link); }
nav { display: flex; flex-wrap: wrap; gap: 0.5rem 1.5rem; align-items: center; margin: 0.75rem 0; }
.controls { display: flex; flex-wrap: wrap; gap: 0.5rem; align-items: center; }
.controls[hidden] { display: none; }
button {
  font: inherit; padding: 0.3rem 0.9rem; color: var(--ink); background: var(--bg);
  border: 2px solid var(--ink); border-radius: 0.3rem; cursor: pointer;
}
button:focus-visible, a:focus-visible, pre:focus-visible { outline: 3px solid var(--link); outline-offset: 2px; }
.keys { color: var(--muted); }
.step-links { display: flex; flex-wrap: wrap; gap: 0.25rem 0.75rem; list-style: none; margin: 0; padding: 0; }
.step-links a[aria-current="step"] { font-weight: bold; text-decoration-thickness: 3px; }
/* Read out by screen readers; the eye finds the same in the step's heading and summary. */
.status { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
main { display: grid; grid-template-columns: minmax(0, 3fr) minmax(18rem, 2fr); gap: 1.5rem; align-items: start; }
@media (max-width: 50rem) { main { grid-template-columns: minmax(0, 1fr); } }
.step svg { display: block; width: 100%; max-width: 720px; height: auto; max-height: 80vh; }
.step[hidden] { display: none; }
.report { position: sticky; top: 0.5rem; }
pre {
  position: relative; margin: 0; padding: 0.5rem 0.75rem; max-height: 70vh; overflow: auto;
  border: 1px solid var(--rule); font: 0.95rem/1.35 "Liberation Mono", "Courier New", monospace;
}
mark { background: var(--mark-bg); color: var(--ink); font-weight: bold; }
svg .background { fill: var(--bg); }
svg text { fill: var(--ink); }
svg .candidate { stroke: var(--muted); }
svg .paired { stroke: var(--ink); }
svg .forced { stroke: var(--forced); }
svg .badge { fill: var(--bg); stroke: var(--ink); }
svg .number { fill: var(--bg); stroke: var(--ink); }
svg .number.hostess { fill: var(--hostess); }
svg .number.taken { fill: var(--ink); stroke: var(--ink); }
svg .on-hostess { fill: var(--on-hostess); }
svg .on-taken { fill: var(--bg); }
)css";

// Shows one step at a time, keeps it in the address (#pass=3, #final) so that it can be linked
// and Back returns to the step before, and marks exactly that step's report lines.
const char* const StepsPageScript = R"js((() => {
  "use strict";
  const steps = Array.from(document.querySelectorAll("section.step"));
  const lines = Array.from(document.querySelectorAll("#report .line"));
  const links = Array.from(document.querySelectorAll(".step-links a"));
  const report = document.getElementById("report");
  const status = document.getElementById("status");
  let current = -1;

  // Without script the address jumps to a step's section; with it the step is shown in place.
  const ids = steps.map((step) => step.id);
  steps.forEach((step) => step.removeAttribute("id"));
  const stepFromAddress = () => Math.max(0, ids.indexOf(location.hash.slice(1)));

  const markLines = (id) => {
    let first = null;
    for (const line of lines) {
      const text = line.textContent;
      if (line.dataset.step === id) {
        const mark = document.createElement("mark");
        mark.textContent = text;
        line.replaceChildren(mark);
        first = first || line;
      } else {
        line.replaceChildren(text);
      }
    }
    if (first) report.scrollTop = first.offsetTop - report.clientTop - 8;
  };

  const show = (index) => {
    if (index === current) return;
    current = index;
    const step = steps[index];
    steps.forEach((other) => { other.hidden = other !== step; });
    links.forEach((link, linkIndex) => {
      if (linkIndex === index) link.setAttribute("aria-current", "step");
      else link.removeAttribute("aria-current");
    });
    markLines(ids[index]);
    status.textContent = "Step " + (index + 1) + " of " + steps.length + ", "
      + step.querySelector("h2").textContent + ": " + step.querySelector(".summary").textContent;
  };

  const go = (index) => {
    const target = Math.min(Math.max(index, 0), steps.length - 1);
    if (target === current) return;
    history.pushState(null, "", "#" + ids[target]);
    show(target);
  };

  const moves = {
    first: () => 0,
    previous: () => current - 1,
    next: () => current + 1,
    last: () => steps.length - 1,
  };
  const keys = { ArrowLeft: moves.previous, ArrowRight: moves.next, Home: moves.first, End: moves.last };

  document.querySelectorAll("button[data-go]").forEach((button) => {
    button.addEventListener("click", () => go(moves[button.dataset.go]()));
  });
  links.forEach((link, index) => {
    link.addEventListener("click", (event) => { event.preventDefault(); go(index); });
  });
  document.addEventListener("keydown", (event) => {
    const move = keys[event.key];
    if (!move || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    go(move());
  });
  window.addEventListener("popstate", () => show(stepFromAddress()));
  window.addEventListener("hashchange", () => show(stepFromAddress()));

  document.querySelector(".controls").hidden = false;
  show(stepFromAddress());
})();
)js";

}  // namespace koravel
