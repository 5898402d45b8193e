// The parameter editor's tabs are described as data: one table of controls per tab (kind,
// column, caption, values), one table of lookup fields, one of enabling rules and one of user
// grids. TConstrutorAbas builds the controls of those tables onto the editor's pages, binds
// them to the edited record and wires the three field behaviours every tab shares:
//   (a) lookup fields: code edit + search button (F3) + description; the edit's exit looks the
//       code up, and for checked fields refuses an unknown code keeping the focus;
//   (b) enabling rules: a check box (or a record value) switches target controls on and off;
//   (c) user grids: small per-company lists written at once by their add and remove buttons.
#pragma once

#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/forms.h>
#include <ui/services.h>
#include <ui/stdctrls.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// What the tabs need of the module: its connection, its database routines and the lookup
// dialog. The editor fills it with the module's own; nothing here talks to the host.
struct TServicosEditor {
    TDatabase *Conexao = nullptr;
    // One column of one row of a table by a key column, optionally with an extra condition;
    // Null when there is no row.
    std::function<QVariant(const QString &tabela, const QString &coluna, const QString &chave,
                           const QVariant &valor, const QString &condicao)>
        BuscaValorCampo;
    // ATIVA of the entity (0 when it has no row).
    std::function<int(double idEntidade)> EntidadeAtiva;
    // Next value of a sequence; raises "Sequence X não existe!" when it is missing.
    std::function<double(const QString &sequencia)> ProximoSequencial;
    // The lookup dialog: the chosen row's result column, Null when cancelled.
    std::function<QVariant(const QString &sql, int colunaResultado, int colunaPadrao,
                           int operadorPadrao)>
        Pesquisa;
};

// ---- (a) lookup fields ------------------------------------------------------------------------

enum class TTipoSaida {
    Descreve,          // describe: fill the description (null when not found), no message
    DescreveSeCodigo,  // describe, doing nothing when the code column is null
    Verifica,          // check: refuse an unknown code with the member's message
    DescreveAtiva,     // describe, then refuse a row whose entity is inactive
};

struct TDefinicaoPesquisa {
    QString Id;            // row of the tab's table ("T1")
    QString Nome;          // component name stem: edit "ed" + Nome, button "bt" + Nome
    QString NomeEdit;      // the edit's name when the save rules know it by another
    QString NomeBotao;     // the button's name, likewise
    QString Pagina;        // page path, top tab and bottom tabs joined by "|"
    QString Titulo;
    QString ColunaCodigo;
    QString ColunaDescricao;   // may be empty
    // The search statement; reads the record at the moment of the search when it needs to.
    std::function<QString(TDataSet *registro)> SqlPesquisa;
    int ColunaPadrao = 2;
    int OperadorPadrao = 1;
    int ColunaResultado = 1;   // the list's column the search returns
    TTipoSaida Saida = TTipoSaida::Descreve;
    // Description lookup: column of table by key column, extra condition.
    QString Tabela, Coluna, ColunaChave, Condicao;
    // Entity check (DescreveAtiva): ID_ENTIDADE of Tabela by ColunaChave.
    QString Mensagem;
    TMsgDlgType TipoMensagem = mtError;
    bool LimpaCodigo = false;
    // The search runs only while the button is enabled.
    bool SomenteBotaoHabilitado = false;
    // Extra step after the description was stored.
    std::function<void(TDataSet *registro, const TServicosEditor &servicos)> Depois;
    // Check: an empty edit changes nothing (instead of clearing the description).
    bool VazioNadaFaz = false;
    // Check: further columns cleared with the description when the code is refused.
    QStringList LimpaColunas;
    // The search leaves the focus where it is (instead of moving it to the code edit).
    bool NaoFocaAoPesquisar = false;
    // The button puts the record into edit before it searches, even when the search is cancelled.
    bool EditaAntesDePesquisar = false;
    // An exit of the tab's own in place of the kind's (it refuses with Recusa()).
    std::function<void(struct TCampoPesquisa &campo, TDataSet *registro, const TServicosEditor &servicos)> SaidaPropria;
};

// A search statement that does not depend on the record.
std::function<QString(TDataSet *registro)> Fixo(const QString &sql);

// What every search is made of; an empty edit or button name keeps the one made from nome.
TDefinicaoPesquisa PesquisaBase(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                                const QString &titulo, const QString &codigo, const QString &descricao, int coluna, int operador);

// The same with a statement that never changes.
TDefinicaoPesquisa PesquisaFixa(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                                const QString &titulo, const QString &codigo, const QString &descricao, const QString &sql,
                                int coluna, int operador);

// A search with a fixed statement whose exit describes the code: tabela.colunaDescricao of the
// row whose chave is the code, stored the way saida says.
TDefinicaoPesquisa PesquisaDescrita(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                                    const QString &titulo, const QString &codigo, const QString &descricao, const QString &sql,
                                    int coluna, int operador, TTipoSaida saida, const QString &tabela,
                                    const QString &colunaDescricao, const QString &chave);

// ---- controls -----------------------------------------------------------------------------------

enum class TTipoControle {
    Check,       // TDBCheckBox, Valores = {checked, unchecked} (default "1"/"0")
    Radio,       // TDBRadioGroup, Itens captions, Valores stored texts, Colunas
    Edit,        // TDBEdit
    Data,        // TDBDateEdit
    Memo,        // TDBMemo
    Pesquisa,    // a lookup field: Nome is the TDefinicaoPesquisa Id
    Rotulo,      // a plain label
    Grupo,       // a group box (its caption only; controls follow below it)
    Senha,       // TDBEdit showing "*"
    Digitos,     // TDBEdit taking digits only (and copy, paste, cut)
    Lista,       // TDBLookupComboBox over a fixed list: Valores the codes, Itens the texts
    Hora,        // "HH:MM" edit on a display column; Valores[0] the day-fraction column it sets;
                 // Colunas 1 refuses hours above 23 and minutes above 59, 0 takes any text;
                 // Itens[0], when given, is the edit mask (blank positions read as zeros)
    Texto,       // a caption and a bold read-only text showing a column (never typed)
    Botao,       // a speed button (Titulo its caption, Dica its hint); the tab wires its click
};

struct TDefinicaoControle {
    TTipoControle Tipo;
    QString Pagina;
    QString Nome;       // component name
    QString Coluna;
    QString Titulo;
    QStringList Itens;
    QStringList Valores;
    int Colunas = 1;
    QString Dica;       // hint
    // Edit kinds: a caption after the edit (its unit, "Dias").
    QString Unidade{};
    // Edit kinds: on the row of the control before it, right after that control's caption
    // (which then takes only the width it needs), instead of on a row of its own.
    bool MesmaLinha = false;
};

// ---- (b) enabling rules ------------------------------------------------------------------------

enum class TTipoRegra {
    Habilita,          // enable
    HabilitaCor,       // enable + window-white / button-face
    SomenteLeituraCor, // read-only + colour; pickers enabled / disabled
    Visivel,           // visible
};

struct TDefinicaoRegra {
    QString Id;
    QString Gatilho;            // check box component name
    TTipoRegra Tipo = TTipoRegra::Habilita;
    QStringList Alvos;          // component names
    QStringList LimpaColunas;   // cleared (null) when off and the record is in edit or insert
    bool DesmarcaAlvos = false; // a target check box shows unchecked when it becomes disabled
};

// ---- (c) user grids -----------------------------------------------------------------------------

struct TDefinicaoGradeUsuario {
    QString Id;
    QString Nome;          // grid "grd" + Nome, buttons "btAdd" + Nome, "btDel" + Nome
    QString Pagina;
    QString Titulo;        // group caption
    QString Tabela;
    QString ColunaChave;   // empty: no key (the table has none)
    QString Sequencia;
    bool JuntaParametros = true;   // the rows are joined to MIRVO_VEN.PARAMETROS on the company
    QString Confirmacao = QStringLiteral("Deseja excluir registro?");
    TMsgDlgType TipoConfirmacao = mtWarning;
    bool NaoAbortaNoNao = false;   // "No" ends quietly instead of a silent abort
    bool ExigeChave = true;        // remove acts only when the row's key is not null
    // The users offered by the add (result column 1); the users of the staff table without a
    // row of the company when empty. Gets the company as a number literal.
    std::function<QString(const QString &empresa)> SqlUsuarios;
    int ColunaPadraoUsuarios = 1, OperadorPadraoUsuarios = 1;
    QString DicaAdiciona, DicaExclui;   // hints of the add and remove buttons
    bool SelecionaLinha = false;        // the grid selects whole rows
};

// ---- (d) child tables: rows of the record's company, edited in a grid -------------------------

// The query and update statements of a child table. The query's SELECT takes the company as
// :CODIGO_EMPRESA, bound from the record on every open; a new row gets its key from the
// sequence, the record's company and the default values.
struct TDefinicaoTabelaFilha {
    QString Tabela;
    QStringList Consulta;          // the SELECT
    QStringList ColunasChave;      // identify a row in the modify and delete statements
    QString Sequencia;             // fills the first key column of a new row; empty: none
    QStringList ColunasInsere;     // inserted columns
    QStringList ColunasAltera;     // columns a modify writes; empty: rows are never modified
    QList<QPair<QString, QVariant>> Padroes;   // values of a new row
    bool GravaAoPostar = false;    // each posted change is written at once
};

// One built lookup field.
struct TCampoPesquisa {
    const TDefinicaoPesquisa *Spec = nullptr;
    TLabel *Rotulo = nullptr;
    TDBEdit *Edit = nullptr;
    TSpeedButton *Botao = nullptr;
    TDBText *Descricao = nullptr;
};

// One built user grid.
struct TGradeUsuario {
    const TDefinicaoGradeUsuario *Spec = nullptr;
    TGroupBox *Grupo = nullptr;
    TDBGrid *Grade = nullptr;
    TSpeedButton *BotaoAdiciona = nullptr;
    TSpeedButton *BotaoExclui = nullptr;
    TQuery *Query = nullptr;
    TUpdateSQL *Update = nullptr;
    TDataSource *Source = nullptr;
};

class TConstrutorAbas {
public:
    // form owns every control; paginas is the top page control; fonte the record's data source.
    TConstrutorAbas(TForm *form, TPageControl *paginas, TDataSource *fonte,
                    TServicosEditor servicos);
    ~TConstrutorAbas();

    // The record (the data source's dataset).
    TDataSet *Registro() const;
    const TServicosEditor &Servicos() const { return servicos_; }

    // Builds the controls of a table; lookups and grids need their specs registered first.
    void AdicionaPesquisas(const std::vector<TDefinicaoPesquisa> &specs);
    void AdicionaGrades(const std::vector<TDefinicaoGradeUsuario> &specs);
    void AdicionaRegras(const std::vector<TDefinicaoRegra> &specs);
    void Constroi(const std::vector<TDefinicaoControle> &controles);

    // Pages: the page of a path, made on first use (nested page controls for "A|B").
    TTabSheet *Pagina(const QString &caminho);
    TPageControl *PaginasDe(const QString &caminho);   // the page control holding the path's subpages
    // Opens the fixed lists of the Lista controls (on show: they need the connection).
    void AbreListas();
    // A Lista control whose rows come from a query of the database instead of a fixed list.
    void ListaDeConsulta(const QString &nome, const QStringList &sql, const QString &chave, const QString &texto);
    // Puts each top page's content into a scroll area (after everything is built), so that a
    // page taller or wider than the window can be scrolled; the pages inside a top page do not
    // scroll on their own: their page controls take the width the page leaves them and the
    // height their tallest page needs, moving what stands below them (one scroll area a page).
    // AjustaRolagem follows later changes of the content's size (controls moved, shown or
    // hidden) and of the window's.
    void TornaPaginasRolaveis();
    void AjustaRolagem();
    // Components by name.
    TComponent *Componente(const QString &nome) const;
    template <class T>
    T *Controle(const QString &nome) const
    {
        return dynamic_cast<T *>(Componente(nome));
    }
    TCampoPesquisa *Pesquisa(const QString &id);
    TGradeUsuario *Grade(const QString &id);
    // The first bound control of a column (focus moves of the save checks).
    TWinControl *ControleDaColuna(const QString &coluna) const;

    // (a) the three handlers of a lookup field.
    void PesquisaClick(TCampoPesquisa &campo);
    void PesquisaKeyDown(TCampoPesquisa &campo, int &key);
    void PesquisaExit(TCampoPesquisa &campo);
    // Refuses a lookup field's value: the message, focus back in the edit, a silent abort.
    [[noreturn]] static void Recusa(TCampoPesquisa &campo, const QString &mensagem,
                                    TMsgDlgType tipo = mtWarning);
    // Writes a column of the record, putting it into edit when needed; no-op when unchanged.
    static void Grava(TDataSet *registro, const QString &coluna, const QVariant &valor);
    // Kind filled-locks: an edit that holds text is disabled with its picker, grey.
    void TravaPreenchido(const QString &edit, const QString &botao);

    // (b) applies a rule with its trigger's state; the state of its check box when none given.
    void AplicaRegra(const QString &id);
    void AplicaRegra(const QString &id, bool ligado);
    // Kind-level switch usable by tab code for rules not in the table.
    void Aplica(TTipoRegra tipo, const QStringList &alvos, bool ligado,
                bool desmarca = false);
    // Runs an extra handler after a rule's check box click (tab-specific steps).
    void AoClicar(const QString &gatilho, std::function<void()> acao);
    // Rules follow the record: run on every record change that flips a trigger's state.
    void LigaAoRegistro();

    // (c) grid actions and dataset handling.
    void AbreGrade(TGradeUsuario &grade);   // binds the company and (re)opens
    void GradeAdiciona(TGradeUsuario &grade);
    void GradeExclui(TGradeUsuario &grade);

    // (d) hooks a child table's update object, company binding and new-row values on a query
    // (cached updates); the update object is owned by the form.
    TUpdateSQL *LigaTabelaFilha(TQuery *query, const TDefinicaoTabelaFilha &def);
    // Adds a row with the given column values and posts it (opening the query when closed).
    static void InsereLinha(TQuery *query, const QList<QPair<QString, QVariant>> &valores);
    // Deletes the current row and writes it; on failure the row comes back and the failure is
    // raised as a save failure.
    static void ExcluiLinha(TQuery *query);

private:
    struct Cursor {
        int y = 8;
    };
    TWinControl *Pai(const QString &pagina);
    int &Y(const QString &pagina);
    // Where a control with MesmaLinha goes: the row and the right end of the page's last control.
    QPoint AposUltimo(const QString &pagina);
    void Ultimo(const QString &pagina, TControl *controle, int y);
    // The width the controls of a page may take.
    int LarguraUtil(const QString &caminho);
    void Registra(TComponent *c, const QString &nome);
    void ConstroiPesquisa(const TDefinicaoControle &c);
    void ConstroiGrade(const TDefinicaoGradeUsuario &spec);
    void ClicouGatilho(const QString &gatilho);
    class LinkRegras;

    TForm *form_;
    TPageControl *paginas_;
    TDataSource *fonte_;
    TServicosEditor servicos_;
    QHash<QString, TTabSheet *> paginasPorCaminho_;
    QHash<QString, TPageControl *> subPaginas_;
    QHash<QString, int> cursores_;
    QHash<QString, TComponent *> componentes_;
    QHash<QString, TWinControl *> porColuna_;
    std::vector<const TDefinicaoPesquisa *> pesquisaSpecs_;
    std::vector<std::unique_ptr<TDefinicaoPesquisa>> pesquisaCopias_;
    std::vector<std::unique_ptr<TCampoPesquisa>> pesquisas_;
    std::vector<std::unique_ptr<TDefinicaoGradeUsuario>> gradeSpecs_;
    std::vector<std::unique_ptr<TGradeUsuario>> grades_;
    std::vector<TDefinicaoRegra> regras_;
    QHash<QString, std::vector<std::function<void()>>> extras_;
    std::unique_ptr<LinkRegras> link_;
    std::vector<TQuery *> listas_;
    std::vector<QWidget *> rolagens_;
    QHash<QString, QPair<TControl *, int>> ultimos_;
    bool arranjando_ = false;
};

// The width a radio group needs to show its title and every item whole in its columns.
int LarguraNecessaria(TCustomRadioGroup *grupo);

// Scrolls the control's page so that the control is in view (nothing when it is not on a
// scrolled page).
void MostraNaRolagem(TControl *controle);

// "HH:MM" of an hour edit: hours above 23 or minutes above 59 are refused.
bool HoraValida(const QString &texto);

// Colours of the enabling rules.
void PintaHabilitado(TControl *controle, bool habilitado, TColor corDesligado = clBtnFace);
