// The order's data apart from its screen: the header record, the items and their store
// distribution, with the field access the rules use. It holds no control: what a rule needs of the
// screen (focus, enabling, a page) it asks of the editor. The header editor makes one over its
// datasets and hands it to its parts.
#pragma once

#include <db/query.h>

#include <QString>

#include <functional>

class TDadosPedido {
public:
    // cabecalho: the header record as it stands now (the editor adopts the list's row when it
    // opens an order, so it is asked each time).
    TDadosPedido(std::function<TQuery *()> cabecalho, TQuery *itens, TQuery *distribuicaoRede);

    TQuery *Cabecalho() const { return cabecalho_(); }
    TQuery *Itens() const { return itens_; }
    TQuery *DistribuicaoRede() const { return distribuicaoRede_; }

    TField *Cab(const QString &nome) const { return Cabecalho()->FieldByName(nome); }
    TField *Item(const QString &nome) const { return itens_->FieldByName(nome); }
    bool InserindoItem() const { return itens_->State() == dsInsert; }

private:
    std::function<TQuery *()> cabecalho_;
    TQuery *itens_;
    TQuery *distribuicaoRede_;
};
