// "Expedição": how the plant ships, as a list of property rows grouped under category rows that
// expand and collapse, each row a caption and an editor bound to its column of the parameter
// record. Row rules grey a child row (not editable) while its parent switch is off, and some
// value changes hide rows or set other columns.
#pragma once

#include "C_CamposParametro.h"

#include <db/datasource.h>
#include <ui/dbctrls.h>
#include <ui/stdctrls.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum class TEditorLinha {
    Categoria,   // a category row: its caption expands and collapses the rows under it
    Chave,       // switch: "Sim" / "Não", stores 1 / 0
    Opcoes,      // radio: Itens the captions, Valores the stored texts
    Numero,      // number edit with the field's display format (Formato)
    Texto,       // plain text
    Lista,       // drop-down of one of the tab's lists (Lista: its name)
    Botao,       // read-only text with a button (no column)
};

struct TLinhaExpedicao {
    QString Id;         // control names: "lb" + Id caption, "vg" + Id editor, "bt" + Id button
    int Nivel = 0;      // depth: categories and rows under them
    TEditorLinha Tipo = TEditorLinha::Chave;
    QString Titulo;
    QString Coluna;
    QStringList Itens, Valores;
    QString Lista;
    QString Formato;
};

// The rows in screen order.
std::vector<TLinhaExpedicao> LinhasExpedicao();

class TAbaExpedicao {
public:
    // pagina: the tab's page; fonte: the record's data source; aposLayout: run after the rows
    // moved (the page's scroll follows the content).
    TAbaExpedicao(TForm *editor, TWinControl *pagina, TDataSource *fonte, std::function<void()> aposLayout);
    ~TAbaExpedicao();

    TSpeedButton *btExpandir;   // "Expandir Ítens"
    TSpeedButton *btRetrair;    // "Retrair Ítens"

    TControl *Rotulo(const QString &id) const;
    TWinControl *Editor(const QString &id) const;
    TSpeedButton *Botao(const QString &id) const;
    TEdit *TextoBotao(const QString &id) const;
    // A row is shown (its categories expanded and no rule hides it) / editable (no row rule
    // greys it).
    bool LinhaVisivel(const QString &id) const;
    bool LinhaEditavel(const QString &id) const;

    void ExpandeTudo(bool expande);
    void Expande(const QString &categoria, bool expande);

    // Opens the drop-down lists and formats the number columns (on show).
    void Abre();
    // Applies the row rules from the record, without clearing anything (show, save-and-new);
    // the tracking-label row follows TIPO_EXPEDICAO = "B" when tipoNaAbertura.
    void HabilitaDesabilitaSubNiveis(bool tipoNaAbertura = false);
    // The station and exception texts of the company.
    void AtualizaTextos();
    // Focuses the client-label layout row (the save's layout check).
    void FocaLinhaLayout();

    // The buttons' actions (the editor sets them).
    std::function<void()> OnIncluirExcecoes;
    std::function<void(bool caixaria)> OnIncluirEstacoes;

    // The exceptions text shown (loaded by AtualizaTextos).
    QString TextoExcecoesExpedicao;

private:
    class Link;
    void Constroi();
    void Layout();
    void Mudou(TField *campo);
    void RegraLinha(const QString &gatilho, const QStringList &alvos, const QStringList &limpa, bool limpar);
    void OcultaLinha(const QString &id, bool oculta);
    void Grava(const QString &coluna, const QVariant &valor);
    int Inteiro(const QString &coluna) const;
    QString Valor(const QString &coluna) const;
    TDataSet *Registro() const;

    TForm *editor_;
    TWinControl *pagina_;
    TDataSource *fonte_;
    std::function<void()> aposLayout_;
    std::vector<TLinhaExpedicao> linhas_;
    QHash<QString, TControl *> rotulos_;
    QHash<QString, TWinControl *> editores_;
    QHash<QString, TSpeedButton *> botoes_;
    QHash<QString, TEdit *> textosBotao_;
    QHash<QString, bool> expandidas_;
    QHash<QString, bool> ocultas_;
    QHash<QString, bool> cinzas_;
    QHash<QString, TQuery *> listas_;
    std::unique_ptr<Link> link_;
    bool aplicando_ = false;
};
