# The harnesses of outside input that reaches the back office's imports and
# its handheld print service. Their sources live in folders whose libraries
# the fuzz build does not make, so the few files they need are compiled in.
velto_fuzzer(pda_request DEPS Qt6::Network)
target_sources(pda_request PRIVATE ${VELTO_ROOT}/masterdata/labels/PdaRequests.cpp)
velto_fuzzer(line_import DEPS platform_sheet)
target_sources(line_import PRIVATE ${VELTO_ROOT}/documents/engine/LineImportRows.cpp)
velto_fuzzer(base_import DEPS platform_sheet velto_routines SQLite::SQLite3)
target_sources(base_import PRIVATE ${VELTO_ROOT}/core/admin/ImportBase.cpp)
# The till's on-screen keys and the check of its input dialogs' entries.
velto_fuzzer(till_keypad SOURCES pos/keypads/PressKey.cpp DEPS Qt6::Widgets)
