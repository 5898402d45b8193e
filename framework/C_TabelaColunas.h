// A table view's columns declared as a table, one row per column, in place of a loop of each
// screen's own:
//
//     CriaColunas(view_Pedido, {
//         {"colNumeroPedido", "NUMERO_PEDIDO", "Nº Pedido", 75},
//         {"colDataEntrega", "DATA_ENTREGA", "Data Entrega", 80, "dd/mm/yyyy"},
//     }, TColunasSomenteLeitura::Sim);
#pragma once

#include <initializer_list>
#include <vector>

class TcxGridDBColumn;
class TcxGridDBTableView;

struct TDefinicaoColuna {
    const char *Nome;      // the column component's name
    const char *Campo;     // the field it shows
    const char *Titulo;    // caption (UTF-8)
    int Largura = 64;
    const char *Formato = "";   // display format ("" = the field's own)
    bool Visivel = true;
};

enum class TColunasSomenteLeitura { Nao, Sim };

// Creates the columns in the table's order and returns them in that order.
std::vector<TcxGridDBColumn *> CriaColunas(TcxGridDBTableView *view, std::initializer_list<TDefinicaoColuna> colunas,
                                           TColunasSomenteLeitura somenteLeitura = TColunasSomenteLeitura::Nao);
