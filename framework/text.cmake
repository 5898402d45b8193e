# Text, number and date routines.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RotinasTexto.cpp ${CMAKE_CURRENT_LIST_DIR}/RotinasTexto.h)
target_link_libraries(framework PUBLIC platform_core)
