/*
 * Runs a modal search over a SELECT supplied by the caller and hands back the chosen values. Open
 * first executes the wrapped statement unfiltered to learn its fields, builds the grid and the
 * list of searchable columns from them, then shows the form. FormShow repeats the query through
 * B_LocalizaClick, now with the word and the active filter applied. These steps share
 * parametrosPesquisa, Query and colunas_, so the parameters must be set before Open and last until
 * the result has been read. After OK, Open reads the rows from the still open query, then resets
 * both.
 */
#include "U_PesquisaGlobal5Report.h"

#include <SqlClausulas.h>
#include <U_Erro.h>
#include <C_Global_Form5.h>
#include <RotinasBanco.h>

#include <core/core.h>
#include <ui/application.h>
#include <ui/dialogs.h>

#include <QRegularExpression>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {
// Name of the bound parameter. The search condition is built with it and B_LocalizaClick looks the
// parameter up by it, so both must use this constant.
const QString Palavra = QStringLiteral("PALAVRA_PESQUISA");
const TColor AzulEscuro = TColor(6956042);

// The cursor goes back to normal however the search ends.
struct CursorEspera {
    CursorEspera() { SetScreenCursor(crHourGlass); }
    ~CursorEspera() { SetScreenCursor(crDefault); }
};
}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_PesquisaGlobal5Report"));
    SetCaption(QStringLiteral("Pesquisa "));
    SetWidth(720);
    SetHeight(480);
    ToolBar1 = CriaBarraFerramentas(this, Panel_ToolBar);
    B_OK = CriaBotao(this, ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Confirma"));
    B_Cancela = CriaBotao(this, ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QStringLiteral("Cancela"));
    B_Localiza = CriaBotao(this, ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                           QStringLiteral("Pesquisa (F3)"));
    // Starts disabled because the word is empty; the OnChange handler below enables it as soon as
    // there is text.
    B_Localiza->SetEnabled(false);

    Panel1 = Cria<TPanel>(this, this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(60);
    Panel1->SetBevelOuter(bvNone);
    RadioMaiuscula = Cria<TRadioButton>(this, Panel1, QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->SetCaption(QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->SetBounds(8, 4, 100, 20);
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = Cria<TRadioButton>(this, Panel1, QStringLiteral("RadioMinuscula"));
    RadioMinuscula->SetCaption(QStringLiteral("Mi&núsculas"));
    RadioMinuscula->SetBounds(112, 4, 100, 20);
    RadioIdentico = Cria<TRadioButton>(this, Panel1, QStringLiteral("RadioIdentico"));
    RadioIdentico->SetCaption(QStringLiteral("&Idêntico"));
    RadioIdentico->SetBounds(216, 4, 90, 20);
    ComboBox1 = Cria<TComboBox>(this, Panel1, QStringLiteral("ComboBox1"));
    ComboBox1->SetBounds(8, 30, 160, 24);
    ComboBox2 = Cria<TComboBox>(this, Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->SetBounds(172, 30, 100, 24);
    // The order of these operators matters: DefaultOperator is a 1-based position in this list.
    for (const QString &op : SqlClausulas::OperadoresPesquisa())
        ComboBox2->Items()->Add(op);
    Word_Search = Cria<TEdit>(this, Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(276, 30, 250, 24);
    Pnl_Ativo = Cria<TPanel>(this, Panel1, QStringLiteral("Pnl_Ativo"));
    Pnl_Ativo->SetBevelOuter(bvNone);
    Pnl_Ativo->SetBounds(532, 4, 180, 52);
    ckAtivos = Cria<TCheckBox>(this, Pnl_Ativo, QStringLiteral("ckAtivos"));
    ckAtivos->SetCaption(QStringLiteral("Ativos"));
    ckAtivos->SetBounds(4, 2, 90, 20);
    ckInativos = Cria<TCheckBox>(this, Pnl_Ativo, QStringLiteral("ckInativos"));
    ckInativos->SetCaption(QStringLiteral("Inativos"));
    ckInativos->SetBounds(4, 26, 90, 20);

    Pnl_MultiplaSelecao = Cria<TPanel>(this, this, QStringLiteral("Pnl_MultiplaSelecao"));
    Pnl_MultiplaSelecao->SetAlign(alBottom);
    Pnl_MultiplaSelecao->SetHeight(34);
    Pnl_MultiplaSelecao->SetBevelOuter(bvNone);
    auto botao = [this](const QString &name, const QString &caption, int x) {
        auto *b = Cria<TButton>(this, Pnl_MultiplaSelecao, name);
        b->SetCaption(caption);
        b->SetBounds(x, 4, 130, 26);
        return b;
    };
    B_SelecionarTodos = botao(QStringLiteral("B_SelecionarTodos"), QStringLiteral("Selecionar Todos"), 8);
    B_DesmarcarTodos = botao(QStringLiteral("B_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), 144);
    B_InverterSelecao = botao(QStringLiteral("B_InverterSelecao"), QStringLiteral("Inverter Seleção"), 280);

    // Ticking rows edits and posts this query, but nothing here applies the cached changes to the
    // database. A new search reopens the query, so the flags come back as the caller's SELECT
    // delivers them.
    Query = ConsultaDaTela(this, QStringLiteral("Query"));
    // Ticks stay in memory.
    Query->SetCachedUpdates(true);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(Query);
    DBGrid1 = Cria<TDBGrid>(this, this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DataSource1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->AddItem(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), QStringLiteral("F3"));
    OK1 = PopupMenu1->AddItem(QStringLiteral("OK1"), QStringLiteral("OK"), QStringLiteral("Return"));
    Cancela1 = PopupMenu1->AddItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu1);

    OnShow = Handler(&TF_PesquisaGlobal5Report::FormShow);
    B_OK->OnClick = Handler(&TF_PesquisaGlobal5Report::B_OKClick);
    OK1->OnClick = Handler(&TF_PesquisaGlobal5Report::B_OKClick);
    B_Cancela->OnClick = Handler(&TF_PesquisaGlobal5Report::B_CancelaClick);
    Cancela1->OnClick = Handler(&TF_PesquisaGlobal5Report::B_CancelaClick);
    B_Localiza->OnClick = Handler(&TF_PesquisaGlobal5Report::B_LocalizaClick);
    // The menu entry shares the button's handler but is not disabled with it, so it can also run a
    // search with an empty word, which lists the rows without a word condition.
    Localizar1->OnClick = Handler(&TF_PesquisaGlobal5Report::B_LocalizaClick);
    Word_Search->OnChange = [this](TObject *) { B_Localiza->SetEnabled(!Word_Search->Text().isEmpty()); };
    Word_Search->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        // Enter calls the handler directly, even while the button is disabled. Key is zeroed to
        // mark the keystroke as handled.
        if (Key == VK_RETURN) {
            Key = 0;
            B_LocalizaClick(Word_Search);
        }
    };
    DBGrid1->OnDblClick = Handler(&TF_PesquisaGlobal5Report::DBGrid1DblClick);
    B_SelecionarTodos->OnClick = [this](TObject *) { MarcaTodos(1); };
    B_DesmarcarTodos->OnClick = [this](TObject *) { MarcaTodos(0); };
    B_InverterSelecao->OnClick = [this](TObject *) { MarcaTodos(-1); };
    // The focused row's colours win over the active marking. For other rows, any value but "1" in
    // the active column, a null or a missing field included, gives red text.
    DBGrid1->OnGetCellStyle = [this](TObject *, int Row, TColumn *, TCellStyle &Style) {
        if (Row == DBGrid1->FocusedRow()) {
            Style.Color = AzulEscuro;
            Style.FontColor = clWhite;
        } else if (Pnl_Ativo->Visible() && !parametrosPesquisa.nomeCampoAtivo.isEmpty()) {
            TField *f = Query->FindField(parametrosPesquisa.nomeCampoAtivo);
            Style.FontColor = f && Query->ValueAt(Row, f).toString() == QLatin1String("1") ? clBlack : clRed;
        }
    };
    LimpaParametros();
}

// Assigning a fresh struct restores the defaults, so one caller's multiple selection or active
// column cannot carry over into the next lookup.
void TF_PesquisaGlobal5Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

// The caller's SELECT becomes a subquery with the alias T. ColunaPesquisa and the active filter
// both refer to T, so the alias must stay the same here and in B_LocalizaClick.
void TF_PesquisaGlobal5Report::AbreConsulta(const QString &where)
{
    Query->Close();
    QStringList linhas;
    linhas << QStringLiteral("SELECT T.*  FROM (") << parametrosPesquisa.Sql << QStringLiteral(") T ")
           << SqlClausulas::MarcaWhere;
    if (!where.isEmpty())
        linhas << where;
    linhas << SqlClausulas::MarcaOrderBy;
    Query->SetSQL(linhas);
    Query->Open();
}

// The chosen column as the statement names it: its text, taken by position so that any alias
// (quoted, accented) works.
QString TF_PesquisaGlobal5Report::ColunaPesquisa() const
{
    // Position and ordinality differ by one: a field with index 2 is the third column and is
    // picked by J.N = 3. The value comes out as text whatever the column's type, so comparisons on
    // it are text comparisons.
    const int indice = colunas_.indexOf(ComboBox1->Text());
    const int posicao = Query->FindField(ComboBox1->Text()) ? Query->FindField(ComboBox1->Text())->Index() : indice;
    return QStringLiteral("(SELECT J.V FROM json_each_text(row_to_json(T)) WITH ORDINALITY J(K, V, N) WHERE J.N = %1)")
        .arg(posicao + 1);
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::unique_ptr<QStringList> resultado;
    try {
        const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
        Pnl_MultiplaSelecao->SetVisible(multipla);
        // A caller that names no active column gets ATIVO if its SELECT mentions that word in any
        // letter case. With the name still empty the panel is hidden, and the filter and the red
        // rows are off.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(QStringLiteral("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        Pnl_Ativo->SetVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());
        AbreConsulta();
        Panel1->SetVisible(true);
        DBGrid1->ClearColumns();
        colunas_.clear();
        ComboBox1->Items()->Clear();
        const QString ativo = parametrosPesquisa.nomeCampoAtivo.toUpper();
        // colunas_ takes every field, so its indexes match the statement's columns. ComboBox1
        // leaves out the active column and the tick flag, so its indexes may not.
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const QString nome = Query->Fields(i)->FieldName();
            colunas_ << nome;
            if (nome == ativo)
                continue;
            TColumn *c = DBGrid1->AddColumn(nome, nome, 110);
            // The leading flag is shown as a narrow check box column without a caption and is not
            // offered for searching.
            if (multipla && i == 0) {
                c->SetCaption(QString());
                c->SetWidth(28);
                c->SetCheckBox(true, QStringLiteral("1"), QStringLiteral("0"));
                continue;
            }
            ComboBox1->Items()->Add(nome);
        }
        DBGrid1->SetReadOnly(!multipla);
        // DefaultField is a 1-based position in ComboBox1, not in the SELECT: the default 2 picks
        // item 1, the second searchable column. A position out of range falls back to the first.
        const int campo = parametrosPesquisa.DefaultField.toInt() - 1;
        ComboBox1->SetItemIndex(campo >= 0 && campo < ComboBox1->Items()->Count() ? campo : 0);
        const int op = parametrosPesquisa.DefaultOperator.toInt() - 1;
        // The default DefaultOperator of 3 gives index 2, the same operator an out-of-range value
        // falls back to.
        ComboBox2->SetItemIndex(op >= 0 && op < ComboBox2->Items()->Count() ? op : 2);

        if (ShowModal() == mrOk) {
            resultado = std::make_unique<QStringList>();
            const int rf = parametrosPesquisa.ResultField.toInt();
            if (multipla) {
                // The flag occupies field 0, so ResultField is used here without subtracting one:
                // 1 reads the first column after SEL. A number too large is held to the last
                // field.
                TField *valor = Query->Fields(std::min(rf, Query->FieldCount() - 1));
                TField *sel = Query->FieldByName(QStringLiteral("SEL"));
                // A lone row counts as chosen even without a tick, because B_LocalizaClick accepts
                // it before the user could tick it.
                if (Query->RecordCount() == 1) {
                    resultado->append(Query->ValueAt(0, valor).toString());
                } else {
                    for (int r = 0; r < Query->RecordCount(); ++r)
                        if (Query->ValueAt(r, sel).toString() == QLatin1String("1"))
                            resultado->append(Query->ValueAt(r, valor).toString());
                }
            } else if (!Query->IsEmpty()) {
                // Without the flag column ResultField is 1-based over the whole SELECT: 1 reads
                // field 0, and 0 is also held to field 0. OK on an empty grid skips this and
                // returns an empty list, not null.
                resultado->append(Query->Fields(std::max(0, rf - 1))->AsString());
            }
        }
        // Reset only after the values are read, on OK and on cancel alike; the branches above
        // still need the parameters and the open query.
        LimpaParametros();
        Query->Close();
    } catch (const Exception &e) {
        LimpaParametros();
        Query->Close();
        // With the error dialog present the failure is reported there and the caller gets null;
        // without it the exception travels on to the caller.
        if (F_Erro)
            F_Erro->Translate(this, e);
        else
            throw;
        return nullptr;
    }
    return resultado;
}

void TF_PesquisaGlobal5Report::FormShow(TObject *)
{
    if (Word_Search->CanFocus())
        Word_Search->SetFocus();
    // The word stays from the last use: selected, typing replaces it.
    Word_Search->SelectAll();
    // Each use starts with active rows only, whatever was ticked last time. The boxes must be set
    // before the search below, which reads them.
    ckAtivos->SetChecked(true);
    ckInativos->SetChecked(false);
    // The list shown matches the bar as it stands, active column or not.
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(TObject *)
{
    // With both boxes clear no row could qualify, so the search is refused and the list on screen
    // stays as it was.
    if (Pnl_Ativo->Visible() && !ckAtivos->Checked() && !ckInativos->Checked()) {
        MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), mtInformation, mbOK);
        return;
    }
    CursorEspera espera;
    QStringList condicoes;
    SqlClausulas::CondicaoBusca busca;
    const QString palavra = Word_Search->Text().trimmed();
    if (!palavra.isEmpty() && ComboBox1->ItemIndex() >= 0) {
        // Taken before Query is closed further down, since the column's position is looked up
        // among the open query's fields.
        QString coluna = ColunaPesquisa();
        // Column and word must be folded alike or they would not meet: with Maiúsculas, "boi" is
        // compared as "BOI" against upper(column). Idêntico changes neither side, so case counts.
        if (RadioMaiuscula->Checked())
            coluna = QStringLiteral("upper(") + coluna + QLatin1Char(')');
        else if (RadioMinuscula->Checked())
            coluna = QStringLiteral("lower(") + coluna + QLatin1Char(')');
        // The word in the case the column is compared in; a typed % or _ matches itself.
        QString valor = palavra;
        if (RadioMaiuscula->Checked())
            valor = valor.toUpper();
        else if (RadioMinuscula->Checked())
            valor = valor.toLower();
        // The SQL text carries the parameter's name while the word comes back in busca.valor, to
        // be bound once the statement is set.
        busca = SqlClausulas::CondicaoDeBusca(coluna, false, ComboBox2->Text(), valor, Palavra);
        condicoes << busca.sql;
    }
    // Both boxes ticked means no condition. With just one ticked the test is = 1 or = 0, so rows
    // whose active column is null appear only when both are ticked.
    if (Pnl_Ativo->Visible() && ckAtivos->Checked() != ckInativos->Checked())
        condicoes << QStringLiteral("T.") + SqlClausulas::NomeCampoSQL(parametrosPesquisa.nomeCampoAtivo)
                         + (ckAtivos->Checked() ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
    const QString where = condicoes.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "));
    // Built here instead of through AbreConsulta because the parameter has to be bound between
    // SetSQL and Open. Keep the two statements in the same shape.
    Query->Close();
    QStringList linhas;
    linhas << QStringLiteral("SELECT T.*  FROM (") << parametrosPesquisa.Sql << QStringLiteral(") T ")
           << SqlClausulas::MarcaWhere;
    if (!where.isEmpty())
        linhas << where;
    linhas << SqlClausulas::MarcaOrderBy;
    Query->SetSQL(linhas);
    // Without a word there is no such parameter in the statement, hence the null check.
    if (TParam *p = Query->Params().FindParam(Palavra))
        p->SetAsString(busca.valor.toString());
    Query->Open();
    // A single row found is the choice, whatever narrowed the list to it.
    if (Query->RecordCount() == 1)
        B_OKClick(this);
    else
        Query->First();
}

void TF_PesquisaGlobal5Report::B_OKClick(TObject *)
{
    // Ends ShowModal; Open then collects the values itself, so nothing is gathered here.
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick(TObject *)
{
    // With multiple selection the double-clicked row is ticked in addition to those already
    // ticked, and all of them are returned.
    if (parametrosPesquisa.utilizaMultiplasSelecao && !Query->IsEmpty()) {
        Query->Edit();
        Query->FieldByName(QStringLiteral("SEL"))->SetValue(1);
        Query->Post();
    }
    B_OKClick(this);
}

// Works through the rows currently listed, so rows filtered out by the search are not touched.
void TF_PesquisaGlobal5Report::MarcaTodos(int valor)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    // The loop moves the cursor to the end; the row number is kept so the user's current row can
    // be restored.
    const int atual = Query->RecNo();
    TField *sel = Query->FieldByName(QStringLiteral("SEL"));
    for (Query->First(); !Query->Eof(); Query->Next()) {
        Query->Edit();
        // A valor of 1 or 0 is written as it is. With -1 a flag of "1" becomes 0 and anything
        // else, null included, becomes 1.
        sel->SetValue(valor >= 0 ? valor : (sel->AsString() == QLatin1String("1") ? 0 : 1));
        Query->Post();
    }
    Query->SetRecNo(atual);
}
