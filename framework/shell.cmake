# Module shell: database routines, data module, error dialog.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RotinasBanco.cpp ${CMAKE_CURRENT_LIST_DIR}/RotinasBanco.h
  ${CMAKE_CURRENT_LIST_DIR}/U_DataModule_Library.cpp ${CMAKE_CURRENT_LIST_DIR}/U_DataModule_Library.h
  ${CMAKE_CURRENT_LIST_DIR}/U_Erro.cpp ${CMAKE_CURRENT_LIST_DIR}/U_Erro.h)
target_link_libraries(framework PUBLIC platform_core platform_db platform_i18n platform_ui
  platform_report platform_xls Qt6::Gui Qt6::PrintSupport)
