// The page's markup: a section per step with its picture, and the report with each line tagged
// with its step, for the script to mark.
#include "steps_page.h"

#include "markup_escape.h"
#include "pairing_graph_svg.h"
#include "report_text.h"
#include "steps_page_assets.h"

#include <algorithm>

namespace koravel {
namespace {

constexpr const char* FinalStepId = "final";

std::string passStepId(int passNo)
{
    return "pass=" + std::to_string(passNo);
}

std::string candidateCount(std::size_t count)
{
    if (count == 0)
        return "No candidate couple";
    return std::to_string(count) + (count == 1 ? " candidate couple" : " candidate couples");
}

std::string forcedPairings(const std::vector<Couple>& forced)
{
    if (forced.empty())
        return "Nothing is forced, so the search ends.";
    if (forced.size() == 1)
        return coupleList(forced) + " is forced: one of its numbers has no other candidate.";
    return coupleList(forced) + " are forced: in each, one number has no other candidate.";
}

// Where forced pairings stop short, what the search does next, in the report's words. Appended
// piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of + here.
std::string remarksSummary(const std::vector<Remark>& remarks)
{
    std::string said;
    for (const Remark& remark : remarks) {
        const std::string couple = coupleList({remark.couple});
        switch (remark.kind) {
        case Remark::Kind::NoCandidateLeft:
            said += ' ';
            said += noCandidateLeftLine(remark.couple.x);
            said += '.';
            break;
        case Remark::Kind::Choice:
            said += " Nothing is forced: ";
            said += couple;
            said += " is tried, ";
            said += std::to_string(remark.couple.x);
            said += " having ";
            said += std::to_string(remark.candidateCount);
            said += " candidates.";
            break;
        case Remark::Kind::Undo:
            said += ' ';
            said += couple;
            said += " is undone.";
            break;
        }
    }
    return said;
}

std::string passSummary(const Pass& pass)
{
    const std::string candidates = candidateCount(pass.candidates.size()) + " among the numbers still free.";
    if (!pass.remarks.empty() && pass.forcedPairings.empty())
        return candidates + remarksSummary(pass.remarks);
    return candidates + " " + forcedPairings(pass.forcedPairings) + remarksSummary(pass.remarks);
}

int hostessPartner(const Report& read)
{
    const auto listed = std::find_if(read.finalListing.begin(), read.finalListing.end(),
        [&](const Couple& couple) { return couple.x == read.first; });
    return listed == read.finalListing.end() ? 0 : listed->y;
}

std::string finalSummary(const Report& read)
{
    const int partner = hostessPartner(read);
    std::vector<Couple> couples;
    std::copy_if(read.finalListing.begin(), read.finalListing.end(), std::back_inserter(couples),
        [](const Couple& couple) { return couple.x < couple.y; });
    const std::string hostess = "The hostess, " + std::to_string(read.first);
    if (!read.paired)
        return hostess + ", finds no partner: no pairing of " + std::to_string(read.first) + " to "
            + std::to_string(read.last) + " exists.";
    const std::string answer = hostess + ", dances with " + std::to_string(partner) + ".";
    return answer + " The couples: " + coupleList(couples) + ".";
}

std::string stepSection(
    const std::string& id, const std::string& heading, const std::string& summary, const std::string& picture)
{
    return "<section class=\"step\" id=\"" + id + "\">\n<h2>" + markupEscaped(heading) + "</h2>\n<p class=\"summary\">"
        + markupEscaped(summary) + "</p>\n" + picture + "</section>\n";
}

std::string stepSections(const Report& read)
{
    std::string sections;
    const std::string passCount = std::to_string(read.passes.size());
    for (std::size_t index = 0; index < read.passes.size(); ++index) {
        const Pass& pass = read.passes[index];
        sections += stepSection(passStepId(pass.number), "Pass " + std::to_string(pass.number) + " of " + passCount,
            passSummary(pass), renderPassGraph(read, index));
    }
    return sections + stepSection(FinalStepId, "The final assignment", finalSummary(read), renderFinalGraph(read));
}

std::string stepLinks(const Report& read)
{
    std::string links = "<ol class=\"step-links\">\n";
    for (const Pass& pass : read.passes) {
        links += "<li><a href=\"#" + passStepId(pass.number) + "\">Pass " + std::to_string(pass.number) + "</a></li>\n";
    }
    return links + "<li><a href=\"#" + FinalStepId + "\">Final</a></li>\n</ol>\n";
}

// The report's lines in markup, each non-empty one tagged with its step: the lines a pass writes
// belong to that pass, the final assignment's to the final step, the empty lines between to none.
class StepTaggedText final : public SearchListener, private ReportList {
public:
    StepTaggedText() : writer_(*this) {}

    void searchBegins(int first, int last) override { writer_.searchBegins(first, last); }
    void passBegins(int passNo) override
    {
        step_ = passStepId(passNo);
        writer_.passBegins(passNo);
    }
    void candidate(int x, int y) override { writer_.candidate(x, y); }
    void forcedPairing(int x, int y) override { writer_.forcedPairing(x, y); }
    void noCandidateLeft(int number) override { writer_.noCandidateLeft(number); }
    void choice(int x, int y, int candidateCount) override { writer_.choice(x, y, candidateCount); }
    void undo(int x, int y) override { writer_.undo(x, y); }
    void noPairing(int withoutPartner) override
    {
        step_ = FinalStepId;
        writer_.noPairing(withoutPartner);
    }
    void finalAssignment(std::span<const int> partners) override
    {
        step_ = FinalStepId;
        writer_.finalAssignment(partners);
    }

    const std::string& markup() const { return markup_; }

private:
    void clear() override { markup_.clear(); }
    void append(const std::string& line) override
    {
        if (!line.empty())
            markup_ += "<span class=\"line\" data-step=\"" + step_ + "\">" + markupEscaped(line) + "</span>";
        markup_ += '\n';
    }

    ReportWriter writer_;
    std::string step_;
    std::string markup_;
};

// The leading newline is the one a parser drops after <pre>, so the text is the report exactly.
std::string reportText(const Report& read)
{
    StepTaggedText text;
    replay(read, text);
    return "<pre id=\"report\" tabindex=\"0\">\n" + text.markup() + "</pre>\n";
}

// Inline style and script only: the page loads nothing, and its policy says so to the browser.
// The script runs by its hash, so that no other inline script could; the pictures' style
// attributes need inline style.
std::string contentSecurityPolicy()
{
    return std::string("default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-") + StepsPageScriptSha256
        + "'";
}

std::string pageHead()
{
    return std::string("<head>\n<meta charset=\"utf-8\">\n")
        + "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        + "<meta http-equiv=\"Content-Security-Policy\" content=\"" + contentSecurityPolicy() + "\">\n"
        + "<meta name=\"color-scheme\" content=\"light dark\">\n"
        + "<title>Koravel: the pairing search step by step</title>\n<style>\n" + StepsPageStyle + "</style>\n</head>\n";
}

std::string introduction(const Report& read)
{
    const std::string hostess = std::to_string(read.first);
    const std::string guests = std::to_string(read.first + 1) + " to " + std::to_string(read.last);
    const std::string numbers = hostess + " to " + std::to_string(read.last);
    return "<header>\n<h1>Who dances with the hostess?</h1>\n<p>The hostess, " + hostess + ", and her guests, " + guests
        + ", dance in couples whose sums are perfect squares. The search pairs them by passes: each pass lists "
          "the candidate couples among the numbers still free, then pairs every number that has only one "
          "candidate left. The graph shows the numbers "
        + numbers + " on a circle, joined where their sum is a square.</p>\n</header>\n";
}

// The buttons work only with script, so they are hidden until it shows them; the step links
// lead to the steps' sections either way.
std::string stepNavigation(const Report& read)
{
    return "<nav aria-label=\"Steps\">\n<div class=\"controls\" hidden>\n"
           "<button type=\"button\" data-go=\"first\">First</button>\n"
           "<button type=\"button\" data-go=\"previous\">Previous</button>\n"
           "<button type=\"button\" data-go=\"next\">Next</button>\n"
           "<button type=\"button\" data-go=\"last\">Last</button>\n"
           "<span class=\"keys\">or the arrow keys, Home and End</span>\n</div>\n"
        + stepLinks(read) + "</nav>\n"
        + "<div id=\"status\" class=\"status\" role=\"status\" aria-live=\"polite\"></div>\n";
}

}  // namespace

std::string renderStepsPage(const Report& read)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n" + pageHead() + "<body>\n" + introduction(read) + stepNavigation(read)
        + "<main>\n<div class=\"steps\">\n" + stepSections(read) + "</div>\n"
        + "<section class=\"report\" aria-label=\"The report\">\n<h2>The report</h2>\n" + reportText(read)
        + "</section>\n</main>\n<script>" + StepsPageScript + "</script>\n</body>\n</html>\n";
}

}  // namespace koravel
