// koravel-report's counting commands: --count (with its progress line and Ctrl+C), --partners
// and --all.
#pragma once

#include "options.h"

#include <ostream>

namespace koravel {

// Each writes its answer to out and says on err what stops it; the exit status.
int printCount(const Options& options, std::ostream& out, std::ostream& err);
int printPartners(const Options& options, std::ostream& out, std::ostream& err);
int printAllPairings(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace koravel
