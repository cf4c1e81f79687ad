# cmake -DUI_DIR=<ui> -DNPM=<npm> -P pelko_npm_ci.cmake
# Runs `npm ci` unless node_modules was installed from the current lock file (npm records the
# installed tree in node_modules/.package-lock.json).
set(installed "${UI_DIR}/node_modules/.package-lock.json")
if(EXISTS "${installed}" AND NOT "${UI_DIR}/package-lock.json" IS_NEWER_THAN "${installed}")
  return()
endif()
execute_process(COMMAND "${NPM}" ci --no-audit --no-fund WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci failed in ${UI_DIR}")
endif()
