// What the steps page's script asks of the search it carries, compiled to WebAssembly: plain C
// functions of text in and JSON out, so that the script holds no rule of its own. Each answer
// stays valid until the next call.
#pragma once

extern "C" {

// The page of a range as typed ("20" for 1 to 20, "10-33"): {"range", "first", "last",
// "piecesLater", "body", "data"} with the page's parts, or {"refused"} with why, as
// koravel-report would say it. Where piecesLater is true, the final step's summary leaves out the
// pieces a count of the partners takes, which koravel_final_summary then gives.
const char* koravel_page(const char* range);

// The final step's summary of first to last as koravel-report's page has it: {"summary"}.
const char* koravel_final_summary(int first, int last);

// Whether x and y may dance together: their sum a perfect square.
int koravel_is_couple(int x, int y);

// The board of first to last whose couples are "x+y" in the order made, separated by ",":
// {"couples": [[x, y], ...]} and the hint for it ("hint": kind, number, partner, leading,
// leadingNowhere, takeBack, text), or {"refused"} where the couples are not a board of the range.
const char* koravel_board(int first, int last, const char* couples);

// A class set for the page of first to last: count worksheets of ranges of about its size, each
// with exactly one pairing, numbered, their keys together at the end: {"markup", "ranges"}, or
// {"refused"}.
const char* koravel_class_set(int first, int last, int count);

// koravel.html: the page of the window's puzzle with the style and script given, the script's
// SHA-256 in base64 for its Content-Security-Policy; for the build, which writes it.
const char* koravel_page_file(const char* style, const char* script, const char* scriptSha256);

// The path data of a couple's line in the picture of first to last, as the steps draw it.
const char* koravel_couple_path(int first, int last, int x, int y);
}
