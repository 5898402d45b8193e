# Base screens, record editor, lookup and criteria filter; the SQL rewriting they share.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SqlClausulas.cpp ${CMAKE_CURRENT_LIST_DIR}/SqlClausulas.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Global_Form5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Global_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Single_Form5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Single_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Consult_Form5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Consult_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/C_Filter.cpp ${CMAKE_CURRENT_LIST_DIR}/C_Filter.h
  ${CMAKE_CURRENT_LIST_DIR}/C_EntryGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_EntryGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/C_DetailGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/C_DetailGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal5.cpp ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal5.h
  ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal.cpp ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal.h
  ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobalXE.cpp ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobalXE.h
  ${CMAKE_CURRENT_LIST_DIR}/U_FiltroGlobal2.cpp ${CMAKE_CURRENT_LIST_DIR}/U_FiltroGlobal2.h)
target_link_libraries(framework PUBLIC platform_core platform_db platform_i18n platform_ui)
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/C_TabelaColunas.cpp ${CMAKE_CURRENT_LIST_DIR}/C_TabelaColunas.h)
