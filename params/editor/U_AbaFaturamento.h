// The billing property grid of "Faturamento" (DBVerticalGrid_Faturamento): the company's billing
// switches and values as rows, the four switches that grey their dependent rows, the manual
// departure-hour rule and the three lookup rows (commitment term, title kind, collection kind).
#pragma once

#include "C_CamposParametro.h"

#include <FireDAC.h>

#include <db/datasource.h>
#include <ui/dbvgrid.h>

#include <functional>

class TAbaFaturamento {
public:
    // pagina: the "Faturamento" page; the grid goes on top of it.
    TAbaFaturamento(TForm *editor, TConstrutorAbas &abas, TWinControl *pagina, TDataSource *fonte);

    TcxDBVerticalGrid *DBVerticalGrid_Faturamento;
    TFDQuery *Qr_TipoCarga;
    TFDQuery *Qr_ProdutoPredominante;
    TDataSource *dsTipoCarga;
    TDataSource *dsProdutoPredominante;
    // "S" after a typed lookup text was refused: no further check until the text changes.
    QString MarcaEdicaoFaturamento = QStringLiteral("N");

    TVerticalGridRow *Linha(const QString &coluna) const { return DBVerticalGrid_Faturamento->RowByFieldName(coluna); }

    // Row states for the record on show (existente: an existing record, not a new one).
    void Mostra(bool existente);
    // The two combo lists are open only while the tab is active.
    void AbreListas(bool abertas);

    void habilitaQuantidadeDiasPendentes(bool status);
    void HabilitaCotaFaturamentoDias(bool status);
    void HabilitaFaturamentoCota();
    void HabilitaControleDataFaturamento();

private:
    TDataSet *Registro() const;
    bool Editando() const;
    int Inteiro(const QString &coluna) const;
    void Estado(TVerticalGridRow *linha, bool editavel);
    void Limpa(const QString &coluna, const QVariant &valor = QVariant());
    // The three lookup rows.
    struct Pesquisa {
        QString coluna;        // bound column (what the row shows)
        QString chave;         // key column of the record
        QString descricao;     // description column of the record
        QString sql;           // the list
        int resultado, colunaPadrao, operador;
        // The row's table: typed text is matched on colunaBusca; colunaChaveTabela and
        // colunaDescricao give the key and the description (the choice's description under
        // condicao).
        QString tabela, colunaBusca, colunaChaveTabela, colunaDescricao, condicao;
        QString aviso;
    };
    void LigaPesquisa(const Pesquisa &p);
    TForm *editor_;
    TConstrutorAbas &abas_;
    TDataSource *fonte_;
};
