// The window as a user should find it, the same on Linux and on Windows: the tests' own record
// of each control's place and size in the client area (at 96 dots per inch), its text and its
// place in the tab order, kept apart from the form that the programs are built from.
#pragma once

namespace koravel::expected {

struct Control {
    const char* name;
    const char* where;  // for test reports
    int left;
    int top;
    int width;
    int height;
    int tab;  // the place in the tab order, -1 for none
};

inline constexpr Control Controls[] = {
    {"Label1", "above the report", 528, 8, 289, 65, -1},
    {"StaticText1", "along the bottom", 0, 500, 847, 20, -1},
    {"Memo1", "the left side", 24, 16, 361, 441, 0},
    {"SolveBtn", "middle column", 400, 16, 105, 25, 1},
    {"possiblepairs", "the right side", 528, 72, 297, 385, 2},
    {"Verbose", "below the button", 400, 72, 121, 17, 3},
};

inline constexpr int ClientWidth = 847;
inline constexpr int ClientHeight = 520;
inline constexpr int StripHeight = 20;
inline constexpr int FontPixelHeight = 13;
inline constexpr int ListRowHeight = 16;
inline constexpr int PuzzleLines = 22;
inline constexpr char PuzzleDescription[] = "The puzzle of the hostess and her 17 guests";

inline constexpr char Title[] = "Koravel";
inline constexpr char SearchCaption[] = "Search";
inline constexpr char ShowProgressCaption[] = "Show progress";
inline constexpr char Explanation[]
    = "We'll search in multiple passes for pairs that can form a perfect square in only "
      "one way and eliminate them from other possible pairings";

}  // namespace koravel::expected
