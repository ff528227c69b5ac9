// The window's rules, once for both windows: a table of work areas, client sizes, DPIs, face
// colours and texts, with the places, colours and code units each must give.
#include "form/window_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace koravel::form {

// For GoogleTest's messages.
void PrintTo(const Rectangle& place, std::ostream* out)
{
    *out << place.left << "," << place.top << " " << place.width << "x" << place.height;
}

namespace {

// Each axis is worked out on its own. Where the frame fits, half the spare room, rounded down, is
// added to the work area's near edge: (1920 - 863) / 2 gives 528. Where it does not fit, the frame
// takes the work area's edge and length on that axis.
TEST(WindowRules, PlacesTheFrameInTheWorkArea)
{
    struct Case {
        const char* what;
        Rectangle workArea;
        Size frame;
        // Worked on the screen left of the first: (1280 - 863) / 2 is 208, and -1280 + 208 is
        // -1072. The half is cut before the edge is added; cutting the sum -1071.5 toward zero
        // would give -1071 instead.
        Rectangle placed;
    };
    const std::vector<Case> cases = {
        {"large screen: centred", {0, 0, 1920, 1080}, {863, 556}, {528, 262, 863, 556}},
        {"a panel at the top", {0, 40, 1920, 1040}, {863, 556}, {528, 282, 863, 556}},
        {"a second screen to the right", {1920, 0, 1280, 1024}, {863, 556}, {2128, 234, 863, 556}},
        {"a screen to the left of the first", {-1280, 0, 1280, 1024}, {863, 556}, {-1072, 234, 863, 556}},
        {"exactly the work area", {0, 0, 863, 556}, {863, 556}, {0, 0, 863, 556}},
        {"lower than the frame: shrunk, title bar on screen", {0, 24, 800, 456}, {863, 556}, {0, 24, 800, 456}},
        {"144 dpi on 1280x800 with a taskbar: shrunk to fit", {0, 0, 1280, 770}, {1281, 814}, {0, 0, 1280, 770}},
        {"192 dpi on 1280x800: shrunk to fit", {0, 0, 1280, 770}, {1710, 1079}, {0, 0, 1280, 770}},
        {"scale 2 on 1366x768, in logical pixels", {0, 0, 683, 384}, {863, 556}, {0, 0, 683, 384}},
        {"narrower only: left edge on screen", {0, 0, 800, 1000}, {863, 556}, {0, 222, 800, 556}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(frameInWorkArea(row.workArea, row.frame), row.placed) << row.what;
}

// Qt at a scale factor works in logical pixels: the screen shrinks by the scale, the frame not.
TEST(WindowRules, KeepsTheFrameOnSmallScreensAtLargeScales)
{
    const std::vector<Size> screens = {{1024, 768}, {1280, 800}, {1366, 768}, {1920, 1080}, {2560, 1440}};
    const std::vector<double> scales = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};
    const Size frame = {863, 556};
    for (const Size screen : screens) {
        for (const double scale : scales) {
            // The 40 rows come off before the division, so they shrink with the scale as the
            // screen does. 1280x800 at 1.25 leaves 1024x608, which holds the frame; at 1.5 it
            // leaves 853x506, which does not.
            const Rectangle workArea
                = {0, 0, static_cast<int>(screen.width / scale), static_cast<int>((screen.height - 40) / scale)};
            const Rectangle placed = frameInWorkArea(workArea, frame);
            const bool fits = frame.width <= workArea.width && frame.height <= workArea.height;
            const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at scale "
                + std::to_string(scale);
            EXPECT_GE(placed.left, workArea.left) << what << ": the left edge";
            EXPECT_GE(placed.top, workArea.top) << what << ": the title bar";
            EXPECT_LE(placed.left + placed.width, workArea.left + workArea.width) << what;
            EXPECT_LE(placed.top + placed.height, workArea.top + workArea.height) << what << ": the strip";
            // The four bounds above would also pass for a frame shrunk without need, so where both
            // sides fit the size must come back unchanged.
            if (fits) {
                EXPECT_TRUE(placed.width == frame.width && placed.height == frame.height) << what << ": whole";
            }
        }
    }
}

// The strip's top is the client's height less the strip's: 520 - 20 = 500. The strip keeps its
// height even in a client too low for it, so the top goes negative there: 10 - 20 = -10.
TEST(WindowRules, KeepsTheStripAlongTheBottomAtFullWidth)
{
    EXPECT_EQ(stripPlace({847, 520}, 20), (Rectangle{0, 500, 847, 20}));
    EXPECT_EQ(stripPlace({1100, 680}, 20), (Rectangle{0, 660, 1100, 20}));
    EXPECT_EQ(stripPlace({1271, 780}, 30), (Rectangle{0, 750, 1271, 30})) << "at 144 dpi";
    EXPECT_EQ(stripPlace({100, 10}, 20), (Rectangle{0, -10, 100, 20})) << "a client lower than the strip";
}

// The controls are seen above the strip, in all of the client's width; the smallest client holds
// the strip's text and, above a scroll bar, the form's first row.
TEST(WindowRules, ShowsTheControlsAboveTheStripDownToTheSmallestClient)
{
    EXPECT_EQ(controlsView({847, 520}, 20), (Rectangle{0, 0, 847, 500}));
    EXPECT_EQ(controlsView({500, 300}, 30), (Rectangle{0, 0, 500, 270}));
    // Unlike the strip's top, the height left for the controls stops at 0 and does not become -10.
    EXPECT_EQ(controlsView({100, 10}, 20), (Rectangle{0, 0, 100, 0})) << "a client lower than the strip";
    // The width passes through, and the height is the sum of the other three: 20 + 41 + 17 = 78.
    EXPECT_EQ(smallestClient(470, 20, 41, 17), (Size{470, 78}));
    EXPECT_EQ(smallestClient(705, 30, 62, 26), (Size{705, 118})) << "at 144 dpi";
}

// A length is multiplied by dpi / 96 and rounded to the nearest pixel, halves up: 13 at 120 dpi is
// 16.25, so 16, and at 144 dpi 19.5, so 20. Plain integer division would give 19.
TEST(WindowRules, ScalesPlacesAndFontsToTheDpi)
{
    struct Case {
        int pixels;
        int dpi;
        int scaled;
    };
    const std::vector<Case> cases = {{13, 96, 13}, {13, 120, 16}, {13, 144, 20}, {13, 192, 26}, {847, 144, 1271},
        {520, 192, 1040}, {20, 144, 30}, {0, 144, 0}};
    for (const Case& row : cases)
        EXPECT_EQ(scaledToDpi(row.pixels, row.dpi), row.scaled) << row.pixels << " px at " << row.dpi << " dpi";
    // The four members are scaled and rounded separately: 297 becomes 445.5, so 446, and 385
    // becomes 577.5, so 578.
    EXPECT_EQ(scaledToDpi(Rectangle{528, 72, 297, 385}, 144), (Rectangle{792, 108, 446, 578}));
}

TEST(WindowRules, KeepsTheLinkColourReadableOnTheFace)
{
    const Rgb blue{0, 0, 255};
    struct Case {
        const char* what;
        Rgb face;
        // True where plain blue already reaches ReadableContrast on the face and must come back
        // untouched; false where another colour has to replace it.
        bool keepsBlue;
    };
    const std::vector<Case> cases = {
        {"the light face colour", {0xef, 0xef, 0xef}, true},
        {"Windows' face colour", {0xf0, 0xf0, 0xf0}, true},
        {"white", {0xff, 0xff, 0xff}, true},
        {"a dark theme's face colour", {0x35, 0x35, 0x35}, false},
        {"Wine's dark grey", {0x40, 0x40, 0x40}, false},
        {"black", {0, 0, 0}, false},
    };
    for (const Case& row : cases) {
        const Rgb text = readableOn(row.face, blue);
        EXPECT_GE(contrastRatio(text, row.face), ReadableContrast) << row.what;
        EXPECT_EQ(text == blue, row.keepsBlue) << row.what;
        // Rules out white or grey as the replacement, which could pass the contrast check but lose
        // the link's hue.
        EXPECT_TRUE(text.red == text.green && text.blue > text.red) << row.what << ": still blue";
    }
    // The two ends of the contrast scale: black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(contrastRatio({0, 0, 0}, {255, 255, 255}), 21, 1e-9);
    EXPECT_LT(contrastRatio(blue, {0x40, 0x40, 0x40}), 1.5) << "plain blue on dark grey";
}

// The malformed literal below is split after \xff because a hex escape takes in every hex digit
// that follows, and b is one.
TEST(WindowRules, GivesTextsAsUtf16)
{
    EXPECT_EQ(windowsText("Search"), u"Search");
    EXPECT_EQ(windowsText("one\n\ntwo\n"), u"one\r\n\r\ntwo\r\n") << "the memo's lines";
    EXPECT_EQ(windowsText("\xce\xa9mega \xe6\x97\xa5\xe6\x9c\xac"), u"\u03a9mega \u65e5\u672c");
    EXPECT_EQ(windowsText("\xf0\x9f\x92\x83"), u"\U0001F483") << "a surrogate pair";
    // By the messages' rule: each byte of what is not UTF-8 stands alone.
    EXPECT_EQ(windowsText("a\xff"
                          "b\xe6\x97"),
        u"a\ufffdb\ufffd\ufffd")
        << "malformed bytes";
    // Decoded leniently, these two bytes would give 0x2F, the slash; refused, each gives its own
    // U+FFFD.
    EXPECT_EQ(windowsText("\xc0\xaf"), u"\ufffd\ufffd") << "an overlong '/'";
    // The three bytes would decode to U+D800, half of a surrogate pair and no character by itself,
    // so three replacements come out.
    EXPECT_EQ(windowsText("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd") << "a surrogate";
    EXPECT_EQ(reportLineText(" 1+15= 16"), u" 1+15= 16");
    // The same lone byte is malformed as UTF-8, so report lines must not go through windowsText.
    EXPECT_EQ(reportLineText("\xe9"), u"\u00e9") << "Latin-1, a byte to a character";
}

TEST(WindowRules, TellsScreenReadersWhatTheScreenShows)
{
    EXPECT_EQ(reportLineSpoken(""), u"blank");
    EXPECT_EQ(reportLineSpoken("Pass 1 looking for forced pairings"), u"Pass 1 looking for forced pairings");
    EXPECT_EQ(searchAnnouncement(100, 15), "The search report now holds 100 lines. The hostess, 1, dances with 15.");
    // A count of 1 takes the singular "line"; the rest of the sentence stays the same.
    EXPECT_EQ(searchAnnouncement(1, 15), "The search report now holds 1 line. The hostess, 1, dances with 15.");
}

}  // namespace
}  // namespace koravel::form
