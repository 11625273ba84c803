# Joins the SQL scripts listed in IN into OUT. Each script ends its last batch,
# so a file that forgets its final GO cannot merge with the next one.
if(NOT TITLE)
  set(TITLE "Velto account set")
endif()
file(WRITE ${OUT}.tmp "-- ${TITLE}\n")
foreach(f ${IN})
  get_filename_component(n ${f} NAME)
  file(READ ${f} body)
  file(APPEND ${OUT}.tmp "-- ${n}\n${body}\nGO\n")
endforeach()
file(RENAME ${OUT}.tmp ${OUT})
