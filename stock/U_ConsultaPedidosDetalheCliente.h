// "Detalhes do Cliente": the contact data of an order's customer, read-only.
#pragma once

#include <C_Single_Form5.h>

#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>

class TF_ConsultaPedidosDetalheCliente : public TF_Single_Form5 {
public:
    explicit TF_ConsultaPedidosDetalheCliente(TComponent *AOwner);

    TQuery *Q_Cliente;
    TDataSource *DS_Cliente;
    TDBEdit *edContato, *edEmail, *edEndereco, *edBairro, *edCidade, *edUF, *edCep, *edFone, *edFax;
};
