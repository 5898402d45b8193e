# Module shell: database routines, data module, error dialog.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RotinasBanco.cpp ${CMAKE_CURRENT_LIST_DIR}/RotinasBanco.h)
target_link_libraries(framework PUBLIC platform_core platform_db Qt6::Gui)
