#pragma once

// "throngway 0.1 (sources 0123456789abcdef)": the project's version and a fingerprint of the
// sources this build was made from (app/ProgramVersion.cmake). Replays carry it.
extern const char* const kProgramVersion;
