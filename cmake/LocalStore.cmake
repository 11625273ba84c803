# cmake -DMODE=template -DSQLITE3=<sqlite3> -DOUT=<file> -DIN=<scripts> -P LocalStore.cmake
#   runs the scripts in order into a new SQLite file, replacing OUT only when
#   every statement succeeded; the file is owner-only.
# cmake -DMODE=store -DTEMPLATE=<file> -DOUT=<file> -P LocalStore.cmake
#   copies the template to OUT when OUT does not exist; an existing store is
#   left as it is.
if(MODE STREQUAL "template")
  set(tmp "${OUT}.new")
  set(joined "${OUT}.sql")
  file(REMOVE "${tmp}" "${tmp}-wal" "${tmp}-shm" "${joined}")
  file(WRITE "${joined}" ".bail on\n")
  foreach(script IN LISTS IN)
    file(READ "${script}" text)
    file(APPEND "${joined}" "${text}\n")
  endforeach()
  execute_process(COMMAND "${SQLITE3}" "${tmp}" INPUT_FILE "${joined}"
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  file(REMOVE "${joined}")
  if(NOT rc EQUAL 0 OR err)
    file(REMOVE "${tmp}" "${tmp}-wal" "${tmp}-shm")
    message(FATAL_ERROR "Local-store scripts failed: ${err}")
  endif()
  file(CHMOD "${tmp}" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(RENAME "${tmp}" "${OUT}")
elseif(MODE STREQUAL "store")
  if(NOT EXISTS "${OUT}")
    get_filename_component(dir "${OUT}" DIRECTORY)
    file(COPY_FILE "${TEMPLATE}" "${OUT}.new")
    file(CHMOD "${OUT}.new" PERMISSIONS OWNER_READ OWNER_WRITE)
    file(RENAME "${OUT}.new" "${OUT}")
    message(STATUS "Laid out the local store ${OUT}")
  endif()
else()
  message(FATAL_ERROR "LocalStore.cmake: unknown MODE '${MODE}'")
endif()
