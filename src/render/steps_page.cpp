// The page's markup: a section per step with its heading and summary, the one picture, and the
// data from which the script shows each step's picture and writes the report.
#include "render/steps_page.h"

#include "render/markup_escape.h"
#include "render/page_words.h"
#include "render/search_steps.h"
#include "render/step_picture.h"
#include "render/worksheet.h"
#include "report/report_text.h"

#include <algorithm>
#include <optional>

namespace koravel {
namespace {

constexpr const char* FinalStepId = "final";

std::string passStepId(int passNo)
{
    return "pass=" + std::to_string(passNo);
}

// A pass's remarks follow it as steps of their own: pass=13.1, pass=13.2.
std::string remarkStepId(int passNo, std::size_t remarkIndex)
{
    return passStepId(passNo) + "." + std::to_string(remarkIndex + 1);
}

std::string candidateCount(std::size_t count)
{
    if (count == 0)
        return "No candidate couple";
    return std::to_string(count) + (count == 1 ? " candidate couple" : " candidate couples");
}

// "18 has only one candidate left: 7", for each forced pairing whose pass shows it so.
std::string whyForced(const Pass& pass)
{
    std::string reasons;
    for (const Couple& couple : pass.forcedPairings) {
        const int lone = numberWithOneCandidate(pass.candidates, couple);
        if (lone < 0)
            continue;
        reasons += reasons.empty() ? ": " : "; ";
        reasons += std::to_string(lone);
        reasons += " has only one candidate left: ";
        reasons += std::to_string(lone == couple.x ? couple.y : couple.x);
    }
    return reasons;
}

// After a couple tried, what a pass forces holds under the choices made, as the report says.
std::string forcedPairings(const Pass& pass, bool underChoices)
{
    const std::vector<Couple>& forced = pass.forcedPairings;
    if (forced.empty())
        return pass.remarks.empty() ? "Nothing is forced, so the search ends." : "Nothing is forced.";
    std::string why = whyForced(pass);
    if (why.empty())
        why = forced.size() == 1 ? ": one of its numbers has no other candidate"
                                 : ": in each, one number has no other candidate";
    return coupleList(forced) + (forced.size() == 1 ? " is forced" : " are forced")
        + (underChoices ? " under the choices" : "") + why + ".";
}

std::string passSummary(const Pass& pass, const SearchStep& step)
{
    const bool underChoices
        = std::any_of(step.held.begin(), step.held.end(), [](const HeldCouple& one) { return one.tried; });
    return candidateCount(pass.candidates.size()) + " among the numbers still free. "
        + forcedPairings(pass, underChoices);
}

struct StepText {
    std::string id;
    std::string link;
    std::string heading;
    std::string summary;
    std::string groupsInFull;  // where a proof's line names only some of its groups or numbers
};

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of + here.
StepText remarkText(const Pass& pass, const SearchStep& step)
{
    const Remark& remark = pass.remarks[step.remarkIndex];
    const std::string couple = coupleList({remark.couple});
    const std::string number = std::to_string(remark.couple.x);
    const std::string passName = "Pass " + std::to_string(pass.number) + ": ";
    StepText text{remarkStepId(pass.number, step.remarkIndex), {}, {}, {}, {}};
    switch (remark.kind) {
    case Remark::Kind::NoCandidateLeft:
        text.link = "Dead end " + number;
        text.heading = passName + "a dead end";
        text.summary = noCandidateLeftLine(remark.couple.x, takersOf(remark.couple.x, couplesOf(step.held))) + ".";
        break;
    case Remark::Kind::Choice:
        if (remark.forced) {
            text.link = "Forced " + couple;
            text.heading = passName + "forced, the rest ruled out";
            text.summary = number;
            text.summary += "'s other candidates are ruled out, so ";
            text.summary += couple;
            text.summary += " is forced. The passes go on under it.";
            break;
        }
        text.link = "Try " + couple;
        text.heading = passName + "a couple tried";
        text.summary = "Nothing is forced, so ";
        text.summary += couple;
        text.summary += " is tried: ";
        text.summary += number;
        text.summary += " has the fewest candidates, ";
        text.summary += std::to_string(remark.candidateCount);
        text.summary += ". The passes go on under that choice.";
        break;
    case Remark::Kind::RuledOut:
        text.link = "Rule out " + couple;
        text.heading = passName + "a couple ruled out";
        text.summary = "No pairing holds ";
        text.summary += couple;
        text.summary += ": with it, ";
        text.summary += obstructionText(remark.why);
        text.summary += '.';
        if (obstructionShortened(remark.why))
            text.groupsInFull = groupsInFull(remark.why);
        break;
    }
    return text;
}

}  // namespace

std::string finalSummary(const Report& read)
{
    if (!read.paired)
        return pairingFoundText(read);
    return pairingFoundText(read) + " The couples: " + coupleList(finalCouples(read)) + ".";
}

namespace {

StepText stepText(const Report& read, const SearchStep& step)
{
    switch (step.kind) {
    case SearchStep::Kind::Pass: {
        const Pass& pass = read.passes[step.passIndex];
        const std::string name = "Pass " + std::to_string(pass.number);
        return {passStepId(pass.number), name, name + " of " + std::to_string(read.passes.size()),
            passSummary(pass, step), {}};
    }
    case SearchStep::Kind::Remark: return remarkText(read.passes[step.passIndex], step);
    case SearchStep::Kind::Final: break;
    }
    return {FinalStepId, "Final", "The final assignment", finalSummary(read), {}};
}

// Each step's heading and summary, and a proof's groups in full where its line leaves some out;
// the picture follows them, shared by all.
void appendStepSections(std::string& page, const std::vector<StepText>& texts)
{
    for (const StepText& text : texts) {
        page += "<section class=\"step\" id=\"" + text.id + "\">\n<h2>" + markupEscaped(text.heading)
            + "</h2>\n<p class=\"summary\">" + markupEscaped(text.summary) + "</p>\n";
        if (!text.groupsInFull.empty())
            page += "<details class=\"proof\"><summary>Every group in full</summary>\n<p>"
                + markupEscaped(text.groupsInFull) + "</p>\n</details>\n";
        page += "</section>\n";
    }
}

std::string stepLinks(const std::vector<StepText>& texts)
{
    std::string links = "<ol class=\"step-links\">\n";
    for (const StepText& text : texts)
        links += "<li><a href=\"#" + text.id + "\">" + markupEscaped(text.link) + "</a></li>\n";
    return links + "</ol>\n";
}

// The report as the page's script writes it, in JSON: its lines in blocks, the non-empty ones
// tagged with their step (the lines a pass writes belong to that pass, a remark's line to its
// own step, the final assignment's to the final step), the empty lines between them loose. A
// candidate's line is written once, in "lines"; a pass's candidates are those of the pass before
// but for the ones it drops ("d"), or, where the order is new, listed ("l"). So the page grows
// with the report's changes, not with its length.
class ReportData final : public SearchListener, private ReportList {
public:
    ReportData() : writer_(*this) {}

    void searchBegins(int first, int last) override
    {
        first_ = first;
        count_ = last - first + 1;
        lineOf_.assign(static_cast<std::size_t>(count_) * static_cast<std::size_t>(count_), -1);
        writer_.searchBegins(first, last);
    }
    void passBegins(int passNo) override
    {
        passNo_ = passNo;
        remarks_ = 0;
        step_ = passStepId(passNo);
        writer_.passBegins(passNo);
    }
    void candidate(int x, int y) override
    {
        candidate_ = Couple{x, y};
        writer_.candidate(x, y);
        candidate_.reset();
    }
    void forcedPairing(int x, int y) override { writer_.forcedPairing(x, y); }
    void noCandidateLeft(int number) override
    {
        nextRemark();
        writer_.noCandidateLeft(number);
    }
    void choice(int x, int y, int candidateCount, bool forced) override
    {
        nextRemark();
        writer_.choice(x, y, candidateCount, forced);
    }
    void ruledOut(int x, int y, const Obstruction& why) override
    {
        nextRemark();
        writer_.ruledOut(x, y, why);
    }
    void noPairing(int withoutPartner) override
    {
        step_ = FinalStepId;
        writer_.noPairing(withoutPartner);
    }
    void finalAssignment(std::span<const int> partners, const Finding& finding) override
    {
        step_ = FinalStepId;
        writer_.finalAssignment(partners, finding);
    }

    void tallied(const PairingTally& tally) { writer_.tallied(tally); }

    // The report's part of the page's data, whose keys docs/page-data.md lists.
    std::string json()
    {
        closeBlock();
        std::string json = "{";
        appendJsonArray(json, "lines", candidateLines_, scriptJsonString);
        json += ",\"blocks\":[";
        json += blocks_;
        return json + "]}";
    }

private:
    struct Block {
        std::string step;
        std::vector<std::string> before;  // the lines before its candidates
        std::vector<int> candidates;  // the candidates' lines, by their number in "lines"
        std::vector<std::string> after;
    };

    void clear() override {}
    void append(const std::string& line) override
    {
        if (line.empty()) {
            closeBlock();
            addEntry("\"\"");
            return;
        }
        openBlock();
        if (candidate_) {
            addCandidate(candidateLine(*candidate_, line));
            return;
        }
        (block_->candidates.empty() ? block_->before : block_->after).push_back(line);
    }

    // A couple's line is the same each time it is written: it is kept once.
    int candidateLine(const Couple& couple, const std::string& line)
    {
        const auto offset = [&](int number) {
            return static_cast<std::size_t>(number - first_);
        };
        int& index = lineOf_[offset(couple.x) * static_cast<std::size_t>(count_) + offset(couple.y)];
        if (index < 0) {
            index = static_cast<int>(candidateLines_.size());
            candidateLines_.push_back(line);
        }
        return index;
    }

    void openBlock()
    {
        if (block_ && block_->step == step_)
            return;
        closeBlock();
        block_ = Block{step_, {}, {}, {}};
    }

    void addCandidate(int line)
    {
        openBlock();
        if (block_->after.empty())
            block_->candidates.push_back(line);
        else
            block_->after.push_back(candidateLines_[static_cast<std::size_t>(line)]);
    }

    void closeBlock()
    {
        if (!block_)
            return;
        std::string entry = "{\"step\":" + scriptJsonString(block_->step);
        appendLines(entry, "linesBefore", block_->before);
        if (!block_->candidates.empty()) {
            const std::optional<std::vector<int>> dropped = droppedFrom(lastCandidates_, block_->candidates);
            entry += ',';
            appendJsonArray(entry, dropped ? "droppedCandidates" : "candidates",
                dropped ? *dropped : block_->candidates, jsonNumber);
            lastCandidates_ = block_->candidates;
        }
        appendLines(entry, "linesAfter", block_->after);
        addEntry(entry + "}");
        block_.reset();
    }

    // The entries of before that are not in after, where after is before with them left out.
    static std::optional<std::vector<int>> droppedFrom(const std::vector<int>& before, const std::vector<int>& after)
    {
        std::vector<int> dropped;
        std::size_t kept = 0;
        for (const int line : before) {
            if (kept < after.size() && after[kept] == line)
                ++kept;
            else
                dropped.push_back(line);
        }
        if (kept < after.size())
            return std::nullopt;
        return dropped;
    }

    static void appendLines(std::string& entry, const char* name, const std::vector<std::string>& lines)
    {
        if (lines.empty())
            return;
        entry += ',';
        appendJsonArray(entry, name, lines, scriptJsonString);
    }

    void addEntry(const std::string& entry)
    {
        if (!blocks_.empty())
            blocks_ += ",\n";
        blocks_ += entry;
    }

    void nextRemark() { step_ = remarkStepId(passNo_, remarks_++); }

    ReportWriter writer_;
    int first_ = 1;
    int count_ = 0;
    int passNo_ = 0;
    std::size_t remarks_ = 0;
    std::string step_;
    std::optional<Couple> candidate_;  // whose line the writer is writing
    std::vector<int> lineOf_;  // by the couple's numbers, its line's number in candidateLines_
    std::vector<std::string> candidateLines_;
    std::optional<Block> block_;  // the block being filled
    std::vector<int> lastCandidates_;  // of the last block that had any
    std::string blocks_;
};

std::string reportData(const Report& read)
{
    ReportData data;
    replay(read, data);
    if (read.tally)
        data.tallied(*read.tally);
    return data.json();
}

// On paper in place of a picture whose numbers would be too small to read: the final pairing's
// couples, and why.
std::string printedPairing(const Report& read)
{
    std::string section = "<section class=\"printed-pairing\">\n<h2>The final pairing</h2>\n<p>The picture is not "
                          "printed: on paper its numbers would be smaller than 6 pt. ";
    if (!read.paired)
        return section + markupEscaped(noPairingLine(read.first, read.last)) + ".</p>\n</section>\n";
    section += "The final pairing's couples:</p>\n<ul class=\"couples\">\n";
    for (const Couple& couple : finalCouples(read))
        section += "<li>" + coupleLine(couple.x, couple.y) + "</li>\n";
    return section + "</ul>\n</section>\n";
}

// The script writes the report's text; without it, the page says where to read it, and so does
// the paper, where the report is too long to print.
std::string reportSection(const Report& read)
{
    const std::string command
        = "koravel-report --range " + std::to_string(read.first) + "-" + std::to_string(read.last);
    return "<section class=\"report\" aria-label=\"The report\">\n<h2>The report</h2>\n"
           "<pre id=\"report\" tabindex=\"0\"></pre>\n<noscript><p>The page's script writes the report here; "
        + command
        + " prints it.</p></noscript>\n<p class=\"report-print-note\">The report's lines are too many to print "
        + "here; " + command + " prints them.</p>\n</section>\n";
}

// Where a teacher types another range, which the page then solves itself; shown by the script
// once the search is ready to run in the page.
std::string rangeForm(const Report& read)
{
    const std::string range = std::to_string(read.first) + "-" + std::to_string(read.last);
    return "<form class=\"range-form\" hidden>\n<label for=\"range\">Numbers</label>\n"
           "<input id=\"range\" name=\"range\" value=\""
        + range
        + "\" size=\"10\" autocomplete=\"off\" spellcheck=\"false\" aria-describedby=\"range-help\">\n"
          "<button type=\"submit\">Solve</button>\n<span id=\"range-help\" class=\"range-help\">20 for 1 to 20, "
          "or 10-33</span>\n"
          "<p id=\"range-said\" class=\"range-said\" role=\"alert\"></p>\n</form>\n";
}

std::string introduction(const Report& read)
{
    return "<header>\n" + rangeForm(read) + "<h1>Who dances with the hostess?</h1>\n<p>" + puzzleText(read)
        + " The search pairs them by passes: each pass lists the candidate couples among the numbers still free, "
          "then pairs every number that has only one candidate left. The graph shows the numbers "
        + rangeName(read) + " on a circle, joined where their sum is a square.</p>\n</header>\n";
}

// Where they are few, every pairing, the search's first, as each number's partner.
std::string allPairings(const Report& read)
{
    std::string json = "[";
    for (const std::vector<int>& pairing : read.pairings) {
        if (json.size() > 1)
            json += ",\n";
        json += '[';
        for (std::size_t at = 0; at < pairing.size(); ++at) {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
            if (at > 0)
                json += ',';
            json += std::to_string(pairing[at]);
        }
        json += ']';
    }
    return json + "]";
}

// What a pupil who pairs every number is told of the pairing: whether it is the only one, and
// how many there are where they were counted.
std::string solutionData(const Report& read)
{
    const std::string pairings = read.tally ? "\"" + toDecimal(read.tally->pairings) + "\"" : "null";
    return std::string("{\"only\":") + (read.paired && read.finding.only ? "true" : "false")
        + ",\"pairings\":" + pairings + ",\"allPairings\":" + allPairings(read) + "}";
}

// Inline style and script only: the page loads nothing, and its policy says so to the browser.
// The script runs by its hash, so that no other inline script could, and may compile the search
// it carries as WebAssembly; the pictures' style attributes need inline style.
std::string contentSecurityPolicy(const PageAssets& assets)
{
    return "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" + std::string(assets.scriptSha256)
        + "' 'wasm-unsafe-eval'";
}

std::string pageHead(const PageAssets& assets)
{
    return std::string("<head>\n<meta charset=\"utf-8\">\n")
        + "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        + "<meta http-equiv=\"Content-Security-Policy\" content=\"" + contentSecurityPolicy(assets) + "\">\n"
        + "<meta name=\"color-scheme\" content=\"light dark\">\n"
        + "<title>Koravel: the pairing search step by step</title>\n<style>\n" + std::string(assets.style)
        + "</style>\n</head>\n";
}

// Where the pupil pairs the numbers on the picture's circle, shown by the script; and prints the
// worksheet, where there is one.
std::string playPanel(bool withWorksheet)
{
    return "<section id=\"play\" class=\"play\" aria-labelledby=\"play-heading\" hidden>\n"
           "<h2 id=\"play-heading\">Try it yourself</h2>\n"
           "<p>Pair every number with a partner so that each couple's sum is a square: pick two numbers on "
           "the circle, by clicking them, or by moving along it with the arrow keys and pressing Enter on "
           "each. A number picked twice while it dances takes its couple back.</p>\n"
           "<p class=\"play-keys\">On the circle: type a number to go to it (1, 7 for 17); U undoes, H gives a "
           "hint, S starts again.</p>\n<div class=\"play-controls\">\n"
           "<button type=\"button\" data-play=\"undo\">Undo</button>\n"
           "<button type=\"button\" data-play=\"hint\">Hint</button>\n"
           "<button type=\"button\" data-play=\"restart\">Start again</button>\n"
           "<button type=\"button\" data-play=\"steps\">Show the steps</button>\n"
        + std::string(withWorksheet
                ? "<button type=\"button\" data-play=\"print\" data-prints=\"sheet\">Print the worksheet</button>\n"
                  "<button type=\"button\" data-play=\"print\" data-prints=\"key\">Print the key</button>\n"
                  "<button type=\"button\" data-play=\"print\" data-prints=\"both\">Print both</button>\n"
                  "<label>Worksheets <input type=\"number\" id=\"class-size\" value=\"30\" min=\"1\" "
                  "max=\"40\"></label>\n"
                  "<button type=\"button\" data-play=\"class-set\">Print a class set</button>\n"
                : "")
        + "</div>\n<p id=\"play-said\" class=\"play-said\"></p>\n</section>\n";
}

// The buttons work only with script, so they are hidden until it shows them; the step links
// lead to the steps' sections either way.
std::string stepNavigation(const std::vector<StepText>& texts)
{
    return "<nav aria-label=\"Steps\">\n<div class=\"controls\" hidden>\n"
           "<button type=\"button\" data-go=\"first\">First</button>\n"
           "<button type=\"button\" data-go=\"previous\">Previous</button>\n"
           "<button type=\"button\" data-go=\"next\">Next</button>\n"
           "<button type=\"button\" data-go=\"last\">Last</button>\n"
           "<span class=\"keys\">or the arrow keys, Home and End</span>\n"
           "<button type=\"button\" id=\"play-toggle\" aria-pressed=\"false\">Try it yourself</button>\n</div>\n"
        + stepLinks(texts) + "</nav>\n" + "<p id=\"notice\" class=\"notice\" role=\"alert\" hidden></p>\n"
        + "<div id=\"status\" class=\"status\" role=\"status\" aria-live=\"polite\"></div>\n";
}

}  // namespace

StepsPageParts stepsPageParts(const Report& read)
{
    const bool withWorksheet = fitsAWorksheet(read.first, read.last) && read.paired;
    const std::vector<SearchStep> steps = searchSteps(read);
    std::vector<StepText> texts;
    for (const SearchStep& step : steps)
        texts.push_back(stepText(read, step));
    const StepPicture picture = stepPicture(read, steps);
    std::string body
        = introduction(read) + stepNavigation(texts) + "<main>\n<div class=\"steps\">\n" + playPanel(withWorksheet);
    appendStepSections(body, texts);
    if (picture.printsLegibly)
        body += "<p class=\"print-note\">The picture shows the final assignment.</p>\n";
    const std::string classes
        = std::string(picture.viewed ? " viewed" : "") + (picture.printsLegibly ? "" : " unprinted");
    body += "<div class=\"picture" + classes + "\""
        + (picture.viewed ? " tabindex=\"0\" aria-label=\"The picture, scrolled to each step\"" : "") + ">\n"
        + picture.svg + "</div>\n";
    if (!picture.printsLegibly)
        body += printedPairing(read);
    body += "</div>\n";
    body += reportSection(read);
    body += "</main>\n";
    if (withWorksheet)
        body += worksheetMarkup(read);
    return {body,
        "{\"picture\":" + picture.json + ",\n\"report\":" + reportData(read) + ",\n\"solution\":" + solutionData(read)
            + "}"};
}

std::string renderStepsPage(const Report& read, PageOpens opens, const PageAssets& assets)
{
    const StepsPageParts parts = stepsPageParts(read);
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n" + pageHead(assets)
        + (opens == PageOpens::InPlay ? "<body data-opens=\"play\">\n" : "<body>\n");
    page += parts.body;
    page += "<script type=\"application/json\" id=\"page-data\">";
    page += parts.data;
    page += "</script>\n<script>";
    page += assets.script;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

}  // namespace koravel
