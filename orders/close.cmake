# Closing and reopening an order, and the customer's credit panel with its limit tests.
target_sources(orders PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/U_FechamentoPedido.h
  ${CMAKE_CURRENT_LIST_DIR}/U_FechamentoPedido.cpp
  ${CMAKE_CURRENT_LIST_DIR}/U_CreditoCliente.h
  ${CMAKE_CURRENT_LIST_DIR}/U_CreditoCliente.cpp)
# The card-payment link and the payment history screen.
target_link_libraries(orders PUBLIC services)
