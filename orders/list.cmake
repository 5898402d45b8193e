# The order list screen: filter panel, search, grid with its item sub-grid, marks, load-list start
# and print.
target_sources(orders PRIVATE ${CMAKE_CURRENT_LIST_DIR}/U_DigitacaoPedido_Lista.cpp)
