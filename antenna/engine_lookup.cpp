// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/engine_lookup.h"

#include <stdlib.h>

#include <system_error>

#include "antenna/ground_grids.h"
#include "problems/problem.h"

namespace levy {
namespace {

namespace fs = std::filesystem;

// Where the package puts it, should /proc be missing.
constexpr const char* kInstalledEngine = "/usr/lib/levyline/levyline-nec2c";

// bin/levyline-cli and lib/levyline/levyline-nec2c, in a build tree as in the package.
fs::path EngineBeside(const fs::path& program) {
    return (program.parent_path() / ".." / "lib" / "levyline" / "levyline-nec2c")
        .lexically_normal();
}

}  // namespace

NecProgram EngineFor(const char* variable, const fs::path& program) {
    NecProgram engine;
    if (variable != nullptr && *variable != '\0') {
        engine.path = variable;
        return engine;
    }
    engine.path = program.empty() ? fs::path(kInstalledEngine) : EngineBeside(program);
    engine.whenMissing =
        ProblemClause({Issue::OwnEngineMissing, Quantity::None, {}, {}, {ShownText(engine.path)}});
    return engine;
}

NecProgram ProjectEngine() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    NecProgram engine = EngineFor(::getenv(kEngineVariable), error ? fs::path() : program);
    engine.groundGrids = ProjectGroundGrids();
    return engine;
}

}  // namespace levy
