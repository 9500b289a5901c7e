# Run at every build (cmake -P): writes the six-character build identifier of the source commit into
# OUTPUT, touching the file only when the value changes so that nothing else rebuilds needlessly.
# Inputs: SOURCE_DIR, OUTPUT.
set(fallback "000000") # a checkout without git states this value
execute_process(
  COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
  OUTPUT_VARIABLE commit
  RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
if(status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
  string(SUBSTRING "${commit}" 0 6 build_id)
else()
  set(build_id "${fallback}")
endif()
set(content "// Generated at build time from the source commit; do not edit.\n#include \"config/config.h\"\n\nconst char *const Config::CI_COMMIT_SHA = \"${build_id}\";\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
