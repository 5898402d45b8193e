/*
 * Builds the tabbed pages of an editor from lists of definitions and binds their controls to one
 * record through a shared data source. Pages come into being when a path is first mentioned, and a
 * cursor per page stacks the controls in definition order. Search definitions must be added before
 * the controls that name them, and rules after their trigger boxes. Once the controls stand,
 * LigaAoRegistro makes the rules follow the record and TornaPaginasRolaveis moves the top pages
 * into scroll areas. Handlers refuse input by raising Abort, which skips whatever would have
 * followed.
 */
#include "C_CamposParametro.h"

#include <C_DetailGrid5.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

#include <U_Conversoes.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMargem = 8;
constexpr int kAltura = 22;
// The distance from one row to the next: a control of kAltura (22) leaves 4 px free before the
// following one.
constexpr int kPasso = 26;
constexpr int kLarguraPagina = 760;
// The Windows virtual-key code of F3, the form in which the key-down handlers receive the key.
constexpr int kVK_F3 = 114;

// Rules ask this before clearing columns, so that merely moving through records never changes one.
// A null dataset counts as not editing.
bool Editando(TDataSet *ds)
{
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// Puts the record into edit so that a handler may write to it (as the bound controls do).
void GaranteEdicao(TDataSet *ds)
{
    // A record already in edit or insert is left as it is, and so is a closed dataset.
    if (ds && ds->State() == dsBrowse)
        ds->Edit();
}

}  // namespace

namespace {

// An hour edit: under a mask, the positions left blank read as zeros before the text is taken
// ("1_:__" is 10:00), so a partly typed hour is never refused as incomplete.
class TDBEditHora : public TDBEdit {
public:
    using TDBEdit::TDBEdit;
    void DoExit() override
    {
        // A read-only or unmasked edit keeps its text, and so does one without blank positions
        // left.
        if (IsMasked() && !ReadOnly() && EditText().contains(Mask().BlankChar())) {
            QString texto = EditText();
            texto.replace(Mask().BlankChar(), QLatin1Char('0'));
            SetEditText(texto);
        }
        // The base exit comes last, so it works on the filled text and not on the blanks.
        TDBEdit::DoExit();
    }
};

}  // namespace

// Hours come from positions 0 and 1, minutes from 3 and 4; the separator itself is not checked.
// "07:30" passes, "24:00" fails on the hour, and "7:30" fails because its first two characters,
// "7:", are no number. "1_:__" reads as 10:00.
bool HoraValida(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    bool okH = false, okM = false;
    const int h = t.mid(0, 2).trimmed().toInt(&okH);
    const int m = t.mid(3, 2).trimmed().toInt(&okM);
    // Empty text is valid, and has to be let through here because both conversions above have
    // failed on it.
    if (t.trimmed().isEmpty())
        return true;
    return okH && okM && h <= 23 && m <= 59;
}

// Accepts null, so the result of a lookup by name can be passed on directly. The last colour
// counts only when disabling.
void PintaHabilitado(TControl *controle, bool habilitado, TColor corDesligado)
{
    if (!controle)
        return;
    controle->SetEnabled(habilitado);
    controle->SetColor(habilitado ? clWindow : corDesligado);
}

// Runs a rule's click handler whenever the record's value flips its trigger box: the box's own
// link has already shown the new state when this link (attached later) is told.
class TConstrutorAbas::LinkRegras : public TDataLink {
public:
    explicit LinkRegras(TConstrutorAbas *owner) : owner_(owner) {}
    // Takes the present state of the boxes as the baseline without running any handler, so only
    // later flips count. A trigger whose box does not exist yet is left out and counts as flipped
    // once it appears.
    void Inicia()
    {
        ultimo_.clear();
        for (const QString &g : Gatilhos())
            if (auto *cb = owner_->Controle<TCheckBox>(g))
                ultimo_[g] = cb->Checked();
    }
    // Boxes with a rule or a handler of their own.
    QStringList Gatilhos() const
    {
        // Each name goes in once, however many rules share the box, since ClicouGatilho runs all
        // of them in one call.
        QStringList g;
        for (const TDefinicaoRegra &r : owner_->regras_)
            if (!g.contains(r.Gatilho))
                g << r.Gatilho;
        for (auto it = owner_->extras_.cbegin(); it != owner_->extras_.cend(); ++it)
            if (!g.contains(it.key()))
                g << it.key();
        return g;
    }

protected:
    // All four notifications lead to the same comparison of states, so it does not matter which of
    // them the change of a box arrives by.
    void ActiveChanged() override { Verifica(); }
    void DataSetChanged() override { Verifica(); }
    void RecordChanged(TField *) override { Verifica(); }
    void DataSetScrolled(int) override { Verifica(); }

private:
    void Verifica()
    {
        // A handler may clear or write columns, which notifies this link again. The nested call
        // returns at once; a flip it would have seen still differs from ultimo_ and is found at
        // the next notification.
        if (rodando_)
            return;
        rodando_ = true;
        try {
            // States are recorded for all boxes before the first handler runs. A handler that
            // raises is therefore not run again for the same flip.
            QStringList mudaram;
            for (const QString &g : Gatilhos()) {
                auto *cb = owner_->Controle<TCheckBox>(g);
                if (!cb)
                    continue;
                const bool agora = cb->Checked();
                auto it = ultimo_.find(g);
                // A box not seen before counts as changed, so its rules run once for the state it
                // is found in.
                if (it == ultimo_.end() || *it != agora) {
                    ultimo_[g] = agora;
                    mudaram << g;
                }
            }
            for (const QString &g : mudaram)
                owner_->ClicouGatilho(g);
        } catch (...) {
            // Without this reset, one Abort raised in a handler would leave the link ignoring
            // every later notification.
            rodando_ = false;
            throw;
        }
        rodando_ = false;
    }
    TConstrutorAbas *owner_;
    QHash<QString, bool> ultimo_;
    bool rodando_ = false;
};

TConstrutorAbas::TConstrutorAbas(TForm *form, TPageControl *paginas, TDataSource *fonte,
                                 TServicosEditor servicos)
    : form_(form), paginas_(paginas), fonte_(fonte), servicos_(std::move(servicos))
{
}

TConstrutorAbas::~TConstrutorAbas()
{
    // The link reads the owner's rules, actions and controls, so it stops listening before these
    // members are destroyed.
    if (link_)
        link_->SetDataSource(nullptr);
}

TDataSet *TConstrutorAbas::Registro() const
{
    // Read anew at each call, so a dataset exchanged in the source is followed. The result may be
    // null or closed, and callers test for that where it can happen.
    return fonte_ ? fonte_->DataSet() : nullptr;
}

// ---- search descriptors -------------------------------------------------------------------------

std::function<QString(TDataSet *)> Fixo(const QString &sql)
{
    // The lambda holds its own copy of the text and ignores the record it is given.
    return [sql](TDataSet *) { return sql; };
}

// The start for a search whose query depends on the record: it sets no SqlPesquisa, and
// PesquisaClick calls that function, so the caller has to supply one.
TDefinicaoPesquisa PesquisaBase(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                                const QString &titulo, const QString &codigo, const QString &descricao, int coluna, int operador)
{
    TDefinicaoPesquisa d;
    d.Id = id;
    d.Nome = nome;
    d.NomeEdit = edit;
    d.NomeBotao = botao;
    d.Titulo = titulo;
    d.ColunaCodigo = codigo;
    d.ColunaDescricao = descricao;
    d.ColunaPadrao = coluna;
    d.OperadorPadrao = operador;
    return d;
}

// For a search whose query is the same whatever the record holds.
TDefinicaoPesquisa PesquisaFixa(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                                const QString &titulo, const QString &codigo, const QString &descricao, const QString &sql,
                                int coluna, int operador)
{
    TDefinicaoPesquisa d = PesquisaBase(id, nome, edit, botao, titulo, codigo, descricao, coluna, operador);
    d.SqlPesquisa = Fixo(sql);
    return d;
}

// Adds what PesquisaExit needs to look the description up. Mind the two similar arguments:
// descricao is the record's column that receives the text, while colunaDescricao is the column of
// tabela it is read from, in the row where chave equals the code.
TDefinicaoPesquisa PesquisaDescrita(const QString &id, const QString &nome, const QString &edit, const QString &botao,
                                    const QString &titulo, const QString &codigo, const QString &descricao, const QString &sql,
                                    int coluna, int operador, TTipoSaida saida, const QString &tabela,
                                    const QString &colunaDescricao, const QString &chave)
{
    TDefinicaoPesquisa d = PesquisaFixa(id, nome, edit, botao, titulo, codigo, descricao, sql, coluna, operador);
    d.Saida = saida;
    d.Tabela = tabela;
    d.Coluna = colunaDescricao;
    d.ColunaChave = chave;
    return d;
}

// ---- pages and placement ------------------------------------------------------------------------

TPageControl *TConstrutorAbas::PaginasDe(const QString &caminho)
{
    // The empty path stands for the top page control, and this is where the mutual recursion with
    // Pagina ends.
    if (caminho.isEmpty())
        return paginas_;
    // A page holds at most one inner page control; all its sub-pages share it.
    if (auto *pc = subPaginas_.value(caminho))
        return pc;
    TTabSheet *pai = Pagina(caminho);
    auto *pc = new TPageControl(form_, pai);
    // Every tab's caption shows whole, on as many rows as the page's width needs.
    pc->SetMultiLine(true);
    // "Vendas|Por Item" gives "pcVendasPorItem". Paths that differ only in blanks or bars would
    // get the same name, and the later control would replace the earlier one in the name lookup.
    const QString nome = QStringLiteral("pc") + QString(caminho).remove(QLatin1Char(' ')).remove(QLatin1Char('|'));
    Registra(pc, nome);
    // Sub-pages sit below what the page holds already.
    const int y = Y(caminho);
    // The height of 480 is provisional: AjustaRolagem later fits it to the tallest page and shifts
    // what stands below. The cursor moves 488, which leaves a gap of 8 px.
    pc->SetBounds(kMargem, y, kLarguraPagina - 2 * kMargem, 480);
    Y(caminho) = y + 488;
    subPaginas_.insert(caminho, pc);
    return pc;
}

// Finds or creates a page, together with the pages above it. For "A|B|C" the last bar splits off
// the title "C" and the parent "A|B"; PaginasDe then asks for page "A|B" in turn, and so on up to
// the empty path.
TTabSheet *TConstrutorAbas::Pagina(const QString &caminho)
{
    if (auto *p = paginasPorCaminho_.value(caminho))
        return p;
    const int corte = caminho.lastIndexOf(QLatin1Char('|'));
    const QString pai = corte < 0 ? QString() : caminho.left(corte);
    const QString titulo = corte < 0 ? caminho : caminho.mid(corte + 1);
    TPageControl *pc = PaginasDe(pai);
    auto *ts = new TTabSheet(form_, pc);
    ts->SetPageControl(pc);
    ts->SetCaption(titulo);
    paginasPorCaminho_.insert(caminho, ts);
    return ts;
}

TWinControl *TConstrutorAbas::Pai(const QString &pagina)
{
    return Pagina(pagina);
}

// Gives a reference so that callers advance the cursor in place. A page met for the first time
// starts at the margin.
int &TConstrutorAbas::Y(const QString &pagina)
{
    auto it = cursores_.find(pagina);
    if (it == cursores_.end())
        it = cursores_.insert(pagina, kMargem);
    return *it;
}

// Check boxes, radio groups and the edit kinds record themselves here; the other kinds do not. A
// control with MesmaLinha therefore belongs right after one of those.
void TConstrutorAbas::Ultimo(const QString &pagina, TControl *controle, int y)
{
    ultimos_.insert(pagina, {controle, y});
}

// Finds the place for a control that continues the row, and narrows the control before it on the
// way. With nothing recorded on the page it falls back to the margin and the cursor.
QPoint TConstrutorAbas::AposUltimo(const QString &pagina)
{
    const auto ultimo = ultimos_.value(pagina);
    if (!ultimo.first)
        return QPoint(kMargem, Y(pagina));
    // The control before takes only what its caption needs.
    TControl *antes = ultimo.first;
    // A check box is created 744 px wide, which would put its neighbour at 8 + 744 + 6 = 758, at
    // the page's edge. Cut to a hint of 150, it lets the neighbour start at 164.
    antes->SetWidth(antes->Widget()->sizeHint().width());
    return QPoint(antes->Left() + antes->Width() + 6, ultimo.second);
}

// Rules, lists and triggers find controls by this name, case included. A name used twice leads to
// the component registered last, and an empty one leaves the component out of the lookup.
void TConstrutorAbas::Registra(TComponent *c, const QString &nome)
{
    if (nome.isEmpty())
        return;
    c->SetName(nome);
    componentes_.insert(nome, c);
}

TComponent *TConstrutorAbas::Componente(const QString &nome) const
{
    return componentes_.value(nome);
}

// Columns are stored in upper case, so the case of the argument does not matter. If two controls
// show the same column, the one built last is returned; an unknown column gives null.
TWinControl *TConstrutorAbas::ControleDaColuna(const QString &coluna) const
{
    return porColuna_.value(coluna.toUpper());
}

// Each field sits in its own heap object, so the pointer stays good while more fields are added.
// Null means that no field with this id has been built.
TCampoPesquisa *TConstrutorAbas::Pesquisa(const QString &id)
{
    for (auto &p : pesquisas_)
        if (p->Spec->Id == id)
            return p.get();
    return nullptr;
}

TGradeUsuario *TConstrutorAbas::Grade(const QString &id)
{
    for (auto &g : grades_)
        if (g->Spec->Id == id)
            return g.get();
    return nullptr;
}

// ---- building -----------------------------------------------------------------------------------

void TConstrutorAbas::AdicionaPesquisas(const std::vector<TDefinicaoPesquisa> &specs)
{
    for (const TDefinicaoPesquisa &s : specs) {
        // Built fields keep a pointer to their definition. The copy lives on the heap because
        // elements held directly in a growing vector would move and leave those pointers dangling.
        pesquisaCopias_.push_back(std::make_unique<TDefinicaoPesquisa>(s));
        pesquisaSpecs_.push_back(pesquisaCopias_.back().get());
    }
}

// Unlike searches, grids are built right here, at the current cursor of their page. The moment of
// this call, relative to Constroi, decides what they stand below.
void TConstrutorAbas::AdicionaGrades(const std::vector<TDefinicaoGradeUsuario> &specs)
{
    for (const TDefinicaoGradeUsuario &s : specs) {
        gradeSpecs_.push_back(std::make_unique<TDefinicaoGradeUsuario>(s));
        ConstroiGrade(*gradeSpecs_.back());
    }
}

void TConstrutorAbas::AdicionaRegras(const std::vector<TDefinicaoRegra> &specs)
{
    for (const TDefinicaoRegra &r : specs) {
        // The rule is kept even when its trigger box is missing, so it can still be run by id. A
        // click handler the box already has is not replaced.
        regras_.push_back(r);
        auto *cb = Controle<TCheckBox>(r.Gatilho);
        if (!cb)
            continue;
        // One click handler per trigger box, running every rule it drives.
        if (!cb->OnClick)
            cb->OnClick = [this, g = r.Gatilho](TObject *) { ClicouGatilho(g); };
    }
}

void TConstrutorAbas::AoClicar(const QString &gatilho, std::function<void()> acao)
{
    // Actions run after the rules of the same box, in the order they were added. The box need not
    // exist yet: LinkRegras looks it up by name at every check.
    extras_[gatilho].push_back(std::move(acao));
    if (auto *cb = Controle<TCheckBox>(gatilho); cb && !cb->OnClick)
        cb->OnClick = [this, gatilho](TObject *) { ClicouGatilho(gatilho); };
}

// Reached both from a click and from LinkRegras when the record flips the box, so whatever runs
// here must bear being repeated with the same state.
void TConstrutorAbas::ClicouGatilho(const QString &gatilho)
{
    auto *cb = Controle<TCheckBox>(gatilho);
    if (!cb)
        return;
    // Rules are applied by id, so each needs an id of its own; two rules on one box sharing an id
    // would each run both.
    for (const TDefinicaoRegra &r : regras_)
        if (r.Gatilho == gatilho)
            AplicaRegra(r.Id, cb->Checked());
    // The loop goes over a copy of the list, so an action may add another one to the same box
    // without disturbing it.
    for (auto &acao : extras_.value(gatilho))
        acao();
}

// Call it after the boxes are built and bound, as the link must be told of changes later than they
// are. Repeated calls keep the link and only take a new baseline.
void TConstrutorAbas::LigaAoRegistro()
{
    if (!link_) {
        link_ = std::make_unique<LinkRegras>(this);
        link_->SetDataSource(fonte_);
    }
    link_->Inicia();
}

// Makes one pass in definition order: each case creates its controls, registers them by name,
// binds them and moves the page's cursor past them. Reordering definitions therefore reorders the
// page, and a MesmaLinha control depends on the one before it.
void TConstrutorAbas::Constroi(const std::vector<TDefinicaoControle> &controles)
{
    for (const TDefinicaoControle &c : controles) {
        TWinControl *pai = Pai(c.Pagina);
        // Taken only after Pai, which may create pages and add cursors of its own; a reference
        // obtained earlier might not survive that.
        int &y = Y(c.Pagina);
        switch (c.Tipo) {
        case TTipoControle::Check: {
            auto *cb = new TDBCheckBox(form_, pai);
            Registra(cb, c.Nome);
            cb->SetCaption(c.Titulo);
            // The first two values are what the column stores for checked and unchecked; without
            // them it stores "1" and "0".
            cb->SetValueChecked(c.Valores.value(0, QStringLiteral("1")));
            cb->SetValueUnchecked(c.Valores.value(1, QStringLiteral("0")));
            cb->SetDataSource(fonte_);
            cb->SetDataField(c.Coluna);
            if (!c.Dica.isEmpty())
                cb->SetHint(c.Dica);
            // At least the page width less both margins (760 - 16 = 744), and more when the
            // caption needs it.
            cb->SetBounds(kMargem, y, std::max(kLarguraPagina - 2 * kMargem, cb->Widget()->sizeHint().width()), kAltura);
            porColuna_.insert(c.Coluna.toUpper(), cb);
            Ultimo(c.Pagina, cb, y);
            y += kPasso;
            break;
        }
        case TTipoControle::Radio: {
            auto *rg = new TDBRadioGroup(form_, pai);
            Registra(rg, c.Nome);
            rg->SetCaption(c.Titulo);
            for (const QString &i : c.Itens)
                rg->Items()->Add(i);
            // Values run parallel to the items: the value at a position is what the column stores
            // when the button at that position is chosen.
            for (const QString &v : c.Valores)
                rg->Values()->Add(v);
            rg->SetColumns(std::max(1, c.Colunas));
            rg->SetDataSource(fonte_);
            rg->SetDataField(c.Coluna);
            // Rounds up to whole rows: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, and so
            // a height of 32 + 78 = 110. Colunas is held to at least 1, which also keeps the
            // division valid.
            const int linhas = (int(c.Itens.size()) + std::max(1, c.Colunas) - 1) / std::max(1, c.Colunas);
            const int h = 32 + 26 * linhas;
            // The needed width is measured from caption, items and columns, so all three have to
            // be set before this point.
            rg->SetBounds(kMargem, y, std::max(kLarguraPagina - 2 * kMargem, LarguraNecessaria(rg)), h);
            porColuna_.insert(c.Coluna.toUpper(), rg);
            Ultimo(c.Pagina, rg, y);
            y += h + 4;
            break;
        }
        case TTipoControle::Lista: {
            auto *l = new TLabel(form_, pai);
            Registra(l, QStringLiteral("lb") + c.Nome);
            l->SetCaption(c.Titulo);
            l->SetBounds(kMargem, y + 3, 300, kAltura);
            auto *q = new TQuery(form_);
            // Not a registered component: ListaDeConsulta finds the query in listas_ by this
            // object name.
            q->setObjectName(QStringLiteral("Q_") + c.Nome);
            q->SetDatabase(servicos_.Conexao);
            // Constant rows written by the program: codes and texts of the table, quoted.
            QStringList linhas;
            // The index travels along as ORDEM, so the list opens in definition order and not
            // sorted by code. A first item with value S and text "Copo d'água" becomes ('S', 'Copo
            // d''água', 0).
            for (int i = 0; i < c.Itens.size(); ++i)
                linhas << QStringLiteral("('%1', '%2', %3)")
                              .arg(c.Valores.value(i).replace(QLatin1Char('\''), QStringLiteral("''")),
                                   QString(c.Itens.at(i)).replace(QLatin1Char('\''), QStringLiteral("''")))
                              .arg(i);
            q->SetSQL({QStringLiteral("SELECT CODIGO, DESCRICAO FROM (VALUES %1) X(CODIGO, DESCRICAO, ORDEM) ORDER BY ORDEM")
                           .arg(linhas.join(QStringLiteral(", ")))});
            auto *src = new TDataSource(form_);
            src->SetDataSet(q);
            auto *cb = new TDBLookupComboBox(form_, pai);
            Registra(cb, c.Nome);
            cb->SetListSource(src);
            cb->SetKeyField(QStringLiteral("CODIGO"));
            cb->SetListField(QStringLiteral("DESCRICAO"));
            cb->SetDataSource(fonte_);
            cb->SetDataField(c.Coluna);
            cb->SetBounds(kMargem + 310, y, 260, kAltura);
            porColuna_.insert(c.Coluna.toUpper(), cb);
            // The query is only noted here and opened by AbreListas. A list defined without items
            // has no rows to select from, so ListaDeConsulta must give it a query before that.
            listas_.push_back(q);
            y += kPasso;
            break;
        }
        // This kind uses the general fields in its own way: the first of Itens is the edit mask,
        // the first of Valores names the column that receives the day fraction, and a Colunas
        // other than 0 turns the check of the hour on.
        case TTipoControle::Hora: {
            auto *l = new TLabel(form_, pai);
            Registra(l, QStringLiteral("lb") + c.Nome);
            l->SetCaption(c.Titulo);
            l->SetBounds(kMargem, y + 3, 300, kAltura);
            auto *e = new TDBEditHora(form_, pai);
            Registra(e, c.Nome);
            e->SetDataSource(fonte_);
            e->SetDataField(c.Coluna);
            e->SetBounds(kMargem + 310, y, 60, kAltura);
            // Without a mask the length is held to 5 characters, enough for "08:30".
            if (!c.Itens.value(0).isEmpty())
                e->SetEditMask(c.Itens.value(0));
            else
                e->SetMaxLength(5);
            if (!c.Dica.isEmpty())
                e->SetHint(c.Dica);
            const QString fracao = c.Valores.value(0);
            const bool valida = c.Colunas != 0;
            // Leaving: blanks read as zeros; the day fraction follows the text when it differs.
            e->OnExit = [this, e, fracao, valida](TObject *) {
                // A masked edit shows its blank positions; they count as zeros.
                QString texto = e->IsMasked() ? e->EditText() : e->Text();
                // A refused hour brings the focus back and raises Abort, so neither the text nor
                // the fraction below is touched.
                if (valida && !HoraValida(texto)) {
                    MessageDlg(QStringLiteral("Atenção! Hora Inválida. Por favor verifique."), mtError, mbOK, 0);
                    if (e->CanFocus())
                        e->SetFocus();
                    Abort();
                }
                // With the mask, "08:3_" is put back into the edit as "08:30", so the text shown
                // and the fraction derived from it agree.
                if (texto.contains(QLatin1Char('_'))) {
                    texto.replace(QLatin1Char('_'), QLatin1Char('0'));
                    e->SetText(texto);
                }
                TDataSet *reg = Registro();
                if (!reg || !reg->Active())
                    return;
                const double valor = HoraParaFracaoDia(texto);
                TField *f = reg->FieldByName(fracao);
                // An unchanged value is not written, so just tabbing through does not put the
                // record into edit. Null is tested apart because it reads as 0 and would otherwise
                // pass for a stored midnight.
                if (f->IsNull() || f->AsFloat() != valor)
                    Grava(reg, fracao, valor);
            };
            porColuna_.insert(c.Coluna.toUpper(), e);
            // The fraction has no control of its own, so a search by its column leads to the hour
            // edit as well.
            porColuna_.insert(fracao.toUpper(), e);
            y += kPasso;
            break;
        }
        case TTipoControle::Senha:
        case TTipoControle::Digitos:
        case TTipoControle::Edit:
        case TTipoControle::Data: {
            // A caption before the edit on its own row; on the row before, the caption there is
            // the edit's.
            const QPoint apos = c.MesmaLinha ? AposUltimo(c.Pagina) : QPoint(kMargem + 310, y);
            TLabel *l = nullptr;
            // Only an edit that continues a row and has no title goes without a label; the caption
            // before it then serves.
            if (!c.MesmaLinha || !c.Titulo.isEmpty()) {
                l = new TLabel(form_, pai);
                Registra(l, QStringLiteral("lb") + c.Nome);
                l->SetCaption(c.Titulo);
                l->SetBounds(c.MesmaLinha ? apos.x() : kMargem, apos.y() + 3, 300, kAltura);
                if (c.MesmaLinha)
                    l->SetWidth(l->Widget()->sizeHint().width());
            }
            // On a shared row, a label at 164 that is 40 px wide puts the edit at 210. On a row of
            // its own the edit always stands at 318, so edits line up whatever their captions.
            const int x = c.MesmaLinha && l ? l->Left() + l->Width() + 6 : apos.x();
            TDBEdit *e = c.Tipo == TTipoControle::Data ? new TDBDateEdit(form_, pai)
                                                       : new TDBEdit(form_, pai);
            Registra(e, c.Nome);
            e->SetDataSource(fonte_);
            e->SetDataField(c.Coluna);
            e->SetBounds(x, apos.y(), c.MesmaLinha ? 60 : 140, kAltura);
            if (l)
                l->SetFocusControl(e);
            if (c.Tipo == TTipoControle::Senha)
                e->SetPasswordChar(QLatin1Char('*'));
            // Besides the digits, four control characters get through. Setting the key to 0 drops
            // the rest, so signs, separators and letters cannot be typed.
            if (c.Tipo == TTipoControle::Digitos)
                e->OnKeyPress = [](TObject *, QChar &key) {
                    const ushort k = key.unicode();
                    if (!(key >= QLatin1Char('0') && key <= QLatin1Char('9')) && k != 8 && k != 3 && k != 22 && k != 24)
                        key = QChar(0);
                };
            porColuna_.insert(c.Coluna.toUpper(), e);
            TControl *ultimo = e;
            if (!c.Unidade.isEmpty()) {
                auto *u = new TLabel(form_, pai);
                Registra(u, QStringLiteral("lbUnidade") + c.Nome);
                u->SetCaption(c.Unidade);
                u->SetBounds(e->Left() + e->Width() + 6, apos.y(), 100, kAltura);
                u->SetWidth(u->Widget()->sizeHint().width());
                // The unit becomes the last control of the row, so that a following MesmaLinha
                // control starts after it and not on top of it.
                ultimo = u;
            }
            // Records the row actually used and not the cursor, which for a continued row already
            // points at the next one.
            Ultimo(c.Pagina, ultimo, apos.y());
            if (!c.MesmaLinha)
                y += kPasso;
            break;
        }
        case TTipoControle::Memo: {
            auto *l = new TLabel(form_, pai);
            Registra(l, QStringLiteral("lb") + c.Nome);
            l->SetCaption(c.Titulo);
            l->SetBounds(kMargem, y, 300, kAltura);
            // The caption gets a row above the memo, so the whole takes 22 + 86 = 108 px of the
            // page.
            y += kAltura;
            auto *m = new TDBMemo(form_, pai);
            Registra(m, c.Nome);
            m->SetDataSource(fonte_);
            m->SetDataField(c.Coluna);
            m->SetBounds(kMargem, y, kLarguraPagina - 2 * kMargem, 80);
            porColuna_.insert(c.Coluna.toUpper(), m);
            y += 86;
            break;
        }
        case TTipoControle::Pesquisa:
            // The control's name is the id of the search. The cursor is advanced inside, through
            // its own reference to the same value.
            ConstroiPesquisa(c);
            if (!c.Dica.isEmpty())
                if (TCampoPesquisa *p = Pesquisa(c.Nome))
                    p->Edit->SetHint(c.Dica);
            break;
        case TTipoControle::Rotulo: {
            auto *l = new TLabel(form_, pai);
            Registra(l, c.Nome);
            l->SetCaption(c.Titulo);
            l->SetBounds(kMargem, y, kLarguraPagina - 2 * kMargem, kAltura);
            y += kPasso;
            break;
        }
        case TTipoControle::Texto: {
            auto *l = new TLabel(form_, pai);
            Registra(l, QStringLiteral("lb") + c.Nome);
            l->SetCaption(c.Titulo);
            l->SetBounds(kMargem, y + 3, 200, kAltura);
            auto *t = new TDBText(form_, pai);
            Registra(t, c.Nome);
            t->SetDataSource(fonte_);
            t->SetDataField(c.Coluna);
            QFont f = t->font();
            f.setBold(true);
            t->setFont(f);
            t->SetBounds(kMargem + 210, y + 3, kLarguraPagina - 230, kAltura);
            y += kPasso;
            break;
        }
        case TTipoControle::Botao: {
            // No click is attached here; whoever needs the button finds it by name and gives it
            // one.
            auto *b = new TSpeedButton(form_, pai);
            Registra(b, c.Nome);
            b->SetCaption(c.Titulo);
            if (!c.Dica.isEmpty())
                b->SetHint(c.Dica);
            b->SetBounds(kMargem + 310, y, 120, kAltura + 2);
            y += kPasso + 2;
            break;
        }
        // Just a heading: the controls that follow are children of the page, not of this label, so
        // disabling or hiding it does not affect them.
        case TTipoControle::Grupo: {
            auto *l = new TLabel(form_, pai);
            Registra(l, c.Nome);
            l->SetCaption(c.Titulo);
            l->SetBounds(kMargem, y + 4, kLarguraPagina - 2 * kMargem, kAltura);
            y += kPasso + 4;
            break;
        }
        }
    }
}

void TConstrutorAbas::ConstroiPesquisa(const TDefinicaoControle &c)
{
    const TDefinicaoPesquisa *spec = nullptr;
    // The loop runs to the end on purpose of the result: with a repeated id, the definition added
    // last is the one used.
    for (const TDefinicaoPesquisa *s : pesquisaSpecs_)
        if (s->Id == c.Nome)
            spec = s;
    // A control that names no known search stops the building at once, before anything of it has
    // been created.
    if (!spec)
        throw Exception(QStringLiteral("Campo de pesquisa %1 sem definição").arg(c.Nome));
    TWinControl *pai = Pai(c.Pagina);
    int &y = Y(c.Pagina);
    auto campo = std::make_unique<TCampoPesquisa>();
    campo->Spec = spec;
    campo->Rotulo = new TLabel(form_, pai);
    Registra(campo->Rotulo, QStringLiteral("lb") + spec->Nome);
    campo->Rotulo->SetCaption(spec->Titulo);
    campo->Rotulo->SetBounds(kMargem, y + 3, 200, kAltura);
    campo->Edit = new TDBEdit(form_, pai);
    Registra(campo->Edit, spec->NomeEdit.isEmpty() ? QStringLiteral("ed") + spec->Nome : spec->NomeEdit);
    campo->Edit->SetDataSource(fonte_);
    campo->Edit->SetDataField(spec->ColunaCodigo);
    campo->Edit->SetBounds(kMargem + 210, y, 80, kAltura);
    campo->Rotulo->SetFocusControl(campo->Edit);
    campo->Botao = new TSpeedButton(form_, pai);
    Registra(campo->Botao, spec->NomeBotao.isEmpty() ? QStringLiteral("bt") + spec->Nome : spec->NomeBotao);
    campo->Botao->SetCaption(QStringLiteral("..."));
    campo->Botao->SetBounds(kMargem + 292, y, kAltura, kAltura);
    // Without a description column no text is shown, and PesquisaExit has no description to write.
    if (!spec->ColunaDescricao.isEmpty()) {
        campo->Descricao = new TDBText(form_, pai);
        Registra(campo->Descricao, QStringLiteral("tx") + spec->Nome);
        campo->Descricao->SetDataSource(fonte_);
        campo->Descricao->SetDataField(spec->ColunaDescricao);
        QFont f = campo->Descricao->font();
        f.setBold(true);
        campo->Descricao->setFont(f);
        campo->Descricao->SetBounds(kMargem + 320, y + 3, kLarguraPagina - 340, kAltura);
    }
    // The handlers keep this raw pointer. It stays valid after the move into pesquisas_, because
    // only the unique_ptr moves and not the field it owns.
    TCampoPesquisa *p = campo.get();
    campo->Botao->OnClick = [this, p](TObject *) { PesquisaClick(*p); };
    campo->Edit->OnKeyDown = [this, p](TObject *, int &key, TShiftState) { PesquisaKeyDown(*p, key); };
    campo->Edit->OnExit = [this, p](TObject *) { PesquisaExit(*p); };
    porColuna_.insert(spec->ColunaCodigo.toUpper(), campo->Edit);
    pesquisas_.push_back(std::move(campo));
    y += kPasso;
}

namespace {

// The rectangle a page control gives its pages at a size, as its style lays it out.
QRect AreaDasPaginas(QTabWidget *paginas, const QSize &tamanho)
{
    // The option is filled by hand so that the style can be asked about a size the control does
    // not have, without resizing it.
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(paginas);
    opt.rect = QRect(QPoint(0, 0), tamanho);
    opt.lineWidth = paginas->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, paginas);
    opt.shape = paginas->tabBar()->shape();
    opt.tabBarSize = paginas->tabBar()->sizeHint().boundedTo(tamanho);
    opt.tabBarRect = paginas->style()->subElementRect(QStyle::SE_TabWidgetTabBar, &opt, paginas);
    return paginas->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, paginas);
}

// How far down a page's controls reach (hidden ones too: a rule may show them later without
// telling the page).
int AlturaDoConteudo(QWidget *pagina)
{
    int fundo = 0;
    // QRect::bottom() is the last row inside the rectangle: a control at 8 with height 22 has its
    // bottom at 29, and the added 1 gives the true edge, 30.
    for (QWidget *f : pagina->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        fundo = std::max(fundo, f->geometry().bottom() + 1);
    return fundo + kMargem;
}

// Runs an action whenever the watched widget changes size.
class TAoRedimensionar : public QObject {
public:
    // The watched widget becomes the parent, so the watcher goes when the widget does and nobody
    // has to delete it.
    TAoRedimensionar(QWidget *alvo, std::function<void()> acao) : QObject(alvo), acao_(std::move(acao))
    {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::Resize)
            acao_();
        // Returning false passes the event on, so the widget still handles its own resize.
        return false;
    }

private:
    std::function<void()> acao_;
};

}  // namespace

int LarguraNecessaria(TCustomRadioGroup *grupo)
{
    QWidget *w = grupo->Widget();
    int item = 0;
    int itens = 0;
    // Button gives null past the last item, which ends the loop.
    for (QRadioButton *b = grupo->Button(0); b; b = grupo->Button(++itens))
        item = std::max(item, b->sizeHint().width());
    const int colunas = std::max(1, grupo->Columns());
    // The group lays its items in columns inside its contents, 12 px in; a column keeps 10 px
    // between its item and the next column's.
    const int moldura = w->width() - w->contentsRect().width();
    const int titulo = grupo->Caption().isEmpty() ? 0 : w->fontMetrics().horizontalAdvance(grupo->Caption()) + 24;
    // With a widest item of 80, 3 columns and a frame of 4, the result is 3 * 92 + 12 + 4 = 292. A
    // caption needing more than that decides instead.
    return std::max(colunas * (item + 12) + 12 + moldura, titulo);
}

// Worked out from the page control's current size and not from the page itself, so AjustaRolagem
// gets the right figure immediately after setting a width. Asking for an unknown path creates that
// page.
int TConstrutorAbas::LarguraUtil(const QString &caminho)
{
    TTabSheet *pagina = Pagina(caminho);
    TPageControl *pc = pagina->PageControl();
    auto *abas = dynamic_cast<QTabWidget *>(pc->Widget());
    int largura = AreaDasPaginas(abas, abas->size()).width();
    // A top page scrolls: its scroll bar's room is kept whether the bar shows or not.
    if (pc == paginas_)
        largura -= abas->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, abas);
    return largura;
}

// Call it when the controls are in place: only the children a page has now are moved into its
// scroll area. Sub-pages get none of their own and scroll along with the top page around them.
void TConstrutorAbas::TornaPaginasRolaveis()
{
    for (TTabSheet *ts : paginasPorCaminho_) {
        if (ts->PageControl() != paginas_)
            continue;
        QWidget *pagina = ts->Widget();
        if (pagina->findChild<QScrollArea *>(QStringLiteral("rolagem"), Qt::FindDirectChildrenOnly))
            continue;
        auto *area = new QScrollArea(pagina);
        area->setObjectName(QStringLiteral("rolagem"));
        area->setFrameShape(QFrame::NoFrame);
        auto *conteudo = new QWidget;
        conteudo->setObjectName(QStringLiteral("conteudo"));
        // Only the Qt parent changes: the controls keep their page as parent.
        const auto filhos = pagina->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *f : filhos) {
            if (f == area)
                continue;
            // Geometry and hidden state are read first, because setParent hides a widget. isHidden
            // tells a control hidden on its own account from one that is invisible only because
            // its page is not showing.
            const QRect g = f->geometry();
            const bool oculto = f->isHidden();
            f->setParent(conteudo);
            f->setGeometry(g);
            f->setVisible(!oculto);
        }
        area->setWidget(conteudo);
        // The content grows with the area, while the minimum size set in AjustaRolagem stops it
        // from shrinking, and that is what brings up the scroll bars.
        area->setWidgetResizable(true);
        auto *layout = new QVBoxLayout(pagina);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        // A control taking the focus is scrolled into view.
        QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *agora) {
            // The new focus widget is null when the focus leaves the application, and it may also
            // lie on another page; both cases are ignored.
            if (agora && area->widget() && area->widget()->isAncestorOf(agora))
                area->ensureWidgetVisible(agora);
        });
        rolagens_.push_back(conteudo);
    }
    // The inner pages follow the window's width.
    new TAoRedimensionar(paginas_->Widget(), [this] { AjustaRolagem(); });
    AjustaRolagem();
}

// Fits the inner page controls to the window in three passes: widths, then heights, then the
// minimum size of each scrolled content. The order matters, as a width can change the rows of tabs
// and with them the height needed.
void TConstrutorAbas::AjustaRolagem()
{
    // Setting sizes here can cause the very resize that calls this method; the flag cuts that
    // loop.
    if (arranjando_)
        return;
    arranjando_ = true;
    std::vector<std::pair<int, QString>> internas;
    // The number of bars is the depth: "A" counts 0 and "A|B" counts 1. After sorting, an outer
    // page control comes before those inside it, and the reverse order gives the inner ones first.
    for (auto it = subPaginas_.cbegin(); it != subPaginas_.cend(); ++it)
        internas.emplace_back(int(it.key().count(QLatin1Char('|'))), it.key());
    std::sort(internas.begin(), internas.end());
    // Widths from the window in: a page control takes what its page leaves it.
    for (const auto &[nivel, caminho] : internas) {
        TPageControl *pc = subPaginas_.value(caminho);
        // With 700 px usable and a left of 8, the control becomes 700 - 8 - 8 = 684 wide; it never
        // goes below 200.
        pc->SetWidth(std::max(200, LarguraUtil(caminho) - pc->Left() - kMargem));
    }
    // Heights from the innermost out: a page control is as tall as its tallest page, and what
    // stands below it on its page moves with its bottom edge.
    for (auto it = internas.rbegin(); it != internas.rend(); ++it) {
        TPageControl *pc = subPaginas_.value(it->second);
        auto *abas = dynamic_cast<QTabWidget *>(pc->Widget());
        int conteudo = 0;
        for (int i = 0; i < pc->PageCount(); ++i)
            conteudo = std::max(conteudo, AlturaDoConteudo(pc->Pages(i)->Widget()));
        // Measuring at a tall reference height isolates what tabs and frame take. If 9966 of 10000
        // remain for the page, the overhead is 34, and a content of 400 needs a height of 434.
        const QSize referencia(pc->Width(), 10000);
        const int altura = conteudo + referencia.height() - AreaDasPaginas(abas, referencia).height();
        const int antes = pc->Height();
        if (altura == antes)
            continue;
        // The old bottom edge decides which siblings move. For a control at 8 shrinking from 480
        // to 300, the edge is 488, and a sibling at 496 moves to 316, keeping its gap of 8.
        const int fundo = pc->Top() + antes;
        for (QWidget *irmao : abas->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (irmao != abas && irmao->y() >= fundo)
                irmao->move(irmao->x(), irmao->y() + altura - antes);
        pc->SetHeight(altura);
    }
    for (QWidget *conteudo : rolagens_) {
        QRect r;
        // Hidden controls count too: a rule may show them later without telling the page.
        for (QWidget *f : conteudo->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            r |= f->geometry();
        // A viewport smaller than this minimum makes the area show its scroll bars.
        conteudo->setMinimumSize(r.right() + kMargem, r.bottom() + kMargem);
        // The area sets its scroll bars by the new size now, not when it next gets events.
        for (QWidget *p = conteudo->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                QEvent pedido(QEvent::LayoutRequest);
                QCoreApplication::sendEvent(area, &pedido);
                break;
            }
    }
    arranjando_ = false;
}

// Goes up through all the ancestors, so every scroll area made by TornaPaginasRolaveis around the
// control is moved. Scroll areas with another object name are passed over, and null does nothing.
void MostraNaRolagem(TControl *controle)
{
    if (!controle)
        return;
    QWidget *w = controle->Widget();
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->objectName() == QLatin1String("rolagem")) {
            // The control's start (where its caption or box is) comes into view; the inner
            // page first, then the pages around it.
            const QPoint pos = w->mapTo(area->widget(), QPoint(0, 0));
            // Only the first 60 by 200 px are asked for. A control 744 wide gives a half of 30, so
            // the range from 4 px before its left edge to 64 px after it is shown, and its full
            // width does not drag the page sideways.
            const int meiaLargura = std::min(w->width(), 60) / 2;
            const int meiaAltura = std::min(w->height(), 200) / 2;
            area->ensureVisible(pos.x() + meiaLargura, pos.y() + meiaAltura, meiaLargura + 4, meiaAltura + 4);
        }
}

void TConstrutorAbas::AbreListas()
{
    for (TQuery *q : listas_) {
        // Closing first makes an open list read its rows again, so this also serves as a refresh.
        q->Close();
        q->Open();
    }
}

// Exchanges the constant rows of a list for a query. The new rows show at the next AbreListas, and
// chave and texto must be columns of that query.
void TConstrutorAbas::ListaDeConsulta(const QString &nome, const QStringList &sql, const QString &chave,
                                      const QString &texto)
{
    for (TQuery *q : listas_)
        if (q->objectName() == QStringLiteral("Q_") + nome)
            q->SetSQL(sql);
    if (auto *cb = Controle<TDBLookupComboBox>(nome)) {
        cb->SetKeyField(chave);
        cb->SetListField(texto);
    }
}

// ---- (a) lookup fields ---------------------------------------------------------------------------

void TConstrutorAbas::PesquisaClick(TCampoPesquisa &campo)
{
    const TDefinicaoPesquisa &s = *campo.Spec;
    // F3 gets here without passing through the button, so for these searches a disabled button has
    // to be respected explicitly.
    if (s.SomenteBotaoHabilitado && !campo.Botao->Enabled())
        return;
    TDataSet *reg = Registro();
    // For these searches the record enters edit before the query is built, and stays in edit even
    // if the user then chooses nothing.
    if (s.EditaAntesDePesquisar && reg && reg->Active())
        GaranteEdicao(reg);
    if (!s.NaoFocaAoPesquisar && campo.Edit->CanFocus())
        campo.Edit->SetFocus();
    // The text is built at each click, so it can follow the present values of the record.
    const QString sql = s.SqlPesquisa(reg);
    const QVariant valor = servicos_.Pesquisa(sql, s.ColunaResultado, s.ColunaPadrao, s.OperadorPadrao);
    // Null means nothing was chosen, and the code already in the record stays.
    if (valor.isNull())
        return;
    GaranteEdicao(reg);
    reg->FieldByName(s.ColunaCodigo)->SetValue(valor);
    // A value set by the program does not pass through the edit's exit, so the description and the
    // checks are run here. As there, a refused code ends in Abort.
    PesquisaExit(campo);
}

void TConstrutorAbas::PesquisaKeyDown(TCampoPesquisa &campo, int &key)
{
    // F3 is the search button's click, also where a tab gave the button a search of its own
    // (a narrowed list, another result column).
    if (key != kVK_F3)
        return;
    if (campo.Botao->OnClick)
        campo.Botao->OnClick(campo.Botao);
    else
        PesquisaClick(campo);
}

void TConstrutorAbas::PesquisaExit(TCampoPesquisa &campo)
{
    // Brings the record in line with the code: the search's own handler if it has one, otherwise
    // the kind of exit chosen by Saida and then Depois. Both early returns and Abort skip Depois.
    const TDefinicaoPesquisa &s = *campo.Spec;
    TDataSet *reg = Registro();
    if (!reg || !reg->Active())
        return;
    TField *codigo = reg->FieldByName(s.ColunaCodigo);
    TField *descricao = s.ColunaDescricao.isEmpty() ? nullptr : reg->FieldByName(s.ColunaDescricao);
    auto grava = [&](TField *f, const QVariant &v) {
        if (!f)
            return;
        // An equal value is not written, so leaving an untouched field does not put the record
        // into edit. Nullness is compared as well, since a null and an empty value may otherwise
        // pass for the same.
        if (f->Value() == v && f->IsNull() == v.isNull())
            return;
        GaranteEdicao(reg);
        f->SetValue(v);
    };
    auto busca = [&]() -> QVariant {
        // An empty code has no description, so the database is not asked.
        if (codigo->IsNull())
            return QVariant();
        return servicos_.BuscaValorCampo(s.Tabela, s.Coluna, s.ColunaChave, codigo->Value(),
                                         s.Condicao);
    };
    auto recusa = [&]() {
        if (campo.Edit->CanFocus())
            campo.Edit->SetFocus();
        Abort();
    };

    // This handler replaces the whole exit, Depois included.
    if (s.SaidaPropria) {
        s.SaidaPropria(campo, reg, servicos_);
        return;
    }
    switch (s.Saida) {
    case TTipoSaida::DescreveSeCodigo:
        // Here an empty code leaves the old description standing, whereas Descreve clears it, as
        // busca returns null.
        if (codigo->IsNull())
            return;
        [[fallthrough]];
    case TTipoSaida::Descreve:
        grava(descricao, busca());
        break;
    case TTipoSaida::Verifica: {
        // Emptiness is judged by the text in the edit. An empty code is accepted without a
        // message; VazioNadaFaz decides whether the old description is kept or cleared.
        if (campo.Edit->Text().isEmpty()) {
            if (!s.VazioNadaFaz)
                grava(descricao, QVariant());
            return;
        }
        const QVariant d = busca();
        // A null result counts as an unknown code. The clearing must come before recusa, which
        // raises Abort, so the line after this block is reached only with a description in hand.
        if (d.isNull()) {
            MessageDlg(s.Mensagem, s.TipoMensagem, mbOK, 0);
            grava(descricao, QVariant());
            if (s.LimpaCodigo)
                grava(codigo, QVariant());
            for (const QString &c : s.LimpaColunas)
                grava(reg->FieldByName(c), QVariant());
            recusa();
        }
        grava(descricao, d);
        break;
    }
    case TTipoSaida::DescreveAtiva: {
        // The description is stored before the entity is checked, so an inactive one is refused
        // with its name already showing. A code without a description is not refused: it goes
        // straight on to Depois.
        const QVariant d = busca();
        grava(descricao, d);
        if (d.isNull() || d.toString().isEmpty())
            break;
        const QVariant entidade = servicos_.BuscaValorCampo(s.Tabela, QStringLiteral("ID_ENTIDADE"),
                                                            s.ColunaChave, codigo->Value(), QString());
        // A partner without an entity has nothing to be inactive: it passes.
        if (entidade.isNull())
            break;
        if (servicos_.EntidadeAtiva(entidade.toDouble()) == 0) {
            MessageDlg(s.Mensagem, mtError, mbOK, 0);
            recusa();
        }
        break;
    }
    }
    if (s.Depois)
        s.Depois(reg, servicos_);
}

// For checks a tab makes on its own. It ends by raising Abort, so nothing after the call runs.
void TConstrutorAbas::Recusa(TCampoPesquisa &campo, const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, mbOK, 0);
    if (campo.Edit->CanFocus())
        campo.Edit->SetFocus();
    Abort();
}

void TConstrutorAbas::TravaPreenchido(const QString &edit, const QString &botao)
{
    auto *e = Controle<TCustomEdit>(edit);
    if (!e)
        return;
    // Locks a field once it holds something, together with its search button; an empty one is
    // opened again.
    const bool preenchido = !e->Text().isEmpty();
    PintaHabilitado(e, !preenchido);
    if (auto *b = Controle<TControl>(botao))
        b->SetEnabled(!preenchido);
}

void TConstrutorAbas::Grava(TDataSet *reg, const QString &coluna, const QVariant &valor)
{
    TField *f = reg->FieldByName(coluna);
    // Two nulls count as equal without comparing values. Only a real difference puts the record
    // into edit, which lets handlers call this freely on every exit.
    if (f->IsNull() == valor.isNull() && (valor.isNull() || f->Value() == valor))
        return;
    GaranteEdicao(reg);
    f->SetValue(valor);
}

// ---- (b) enabling rules --------------------------------------------------------------------------

void TConstrutorAbas::Aplica(TTipoRegra tipo, const QStringList &alvos, bool ligado, bool desmarca)
{
    // Names that lead to no control are passed over, so one rule may list targets that a given set
    // of pages does not have.
    for (const QString &nome : alvos) {
        TComponent *c = Componente(nome);
        auto *ctl = dynamic_cast<TControl *>(c);
        if (!ctl)
            continue;
        switch (tipo) {
        case TTipoRegra::Habilita:
            ctl->SetEnabled(ligado);
            break;
        case TTipoRegra::HabilitaCor:
            // Only edits and memos have the background that shows the state; other controls are
            // just enabled or disabled.
            if (dynamic_cast<TCustomEdit *>(ctl) || dynamic_cast<TCustomMemo *>(ctl))
                PintaHabilitado(ctl, ligado);
            else
                ctl->SetEnabled(ligado);
            break;
        case TTipoRegra::SomenteLeituraCor:
            if (auto *e = dynamic_cast<TCustomEdit *>(ctl)) {
                // Read-only instead of disabled, so the text can still be reached and copied while
                // the colour marks it as closed.
                e->SetReadOnly(!ligado);
                e->SetColor(ligado ? clWindow : clBtnFace);
            } else {
                ctl->SetEnabled(ligado);
            }
            break;
        case TTipoRegra::Visivel:
            ctl->SetVisible(ligado);
            break;
        }
        if (desmarca && !ligado)
            if (auto *cb = dynamic_cast<TCheckBox *>(ctl)) {
                // On screen only: the box shows unchecked without writing the column.
                cb->blockSignals(true);
                cb->setChecked(false);
                cb->blockSignals(false);
            }
    }
}

// Runs the first rule with this id by the present state of its box. A missing box counts as
// unchecked.
void TConstrutorAbas::AplicaRegra(const QString &id)
{
    for (const TDefinicaoRegra &r : regras_)
        if (r.Id == id) {
            auto *cb = Controle<TCheckBox>(r.Gatilho);
            AplicaRegra(id, cb && cb->Checked());
            return;
        }
}

void TConstrutorAbas::AplicaRegra(const QString &id, bool ligado)
{
    for (const TDefinicaoRegra &r : regras_) {
        if (r.Id != id)
            continue;
        Aplica(r.Tipo, r.Alvos, ligado, r.DesmarcaAlvos);
        TDataSet *reg = Registro();
        // Columns are cleared only when the trigger is off and the record is already being
        // changed. Scrolling to a record with the box off therefore adjusts the controls but
        // leaves its data alone.
        if (!ligado && Editando(reg))
            for (const QString &col : r.LimpaColunas)
                if (TField *f = reg->FindField(col); f && !f->IsNull())
                    f->Clear();
    }
}

// ---- (c) user grids -------------------------------------------------------------------------------

void TConstrutorAbas::ConstroiGrade(const TDefinicaoGradeUsuario &spec)
{
    TWinControl *pai = Pai(spec.Pagina);
    int &y = Y(spec.Pagina);
    auto g = std::make_unique<TGradeUsuario>();
    // Only the address is kept, so the definition must live as long as the grid; AdicionaGrades
    // passes its own heap copy for this reason.
    g->Spec = &spec;
    g->Grupo = new TGroupBox(form_, pai);
    Registra(g->Grupo, QStringLiteral("gb") + spec.Nome);
    g->Grupo->SetCaption(spec.Titulo);
    // Wide enough for its title.
    const int largura = std::max(360, g->Grupo->Widget()->fontMetrics().horizontalAdvance(spec.Titulo) + 32);
    g->Grupo->SetBounds(kMargem, y, largura, 180);
    y += 186;
    // From here on the positions are relative to the group box: the grid runs from 44 to 172 and
    // leaves 8 px of the 180 below it.
    g->BotaoAdiciona = new TSpeedButton(form_, g->Grupo);
    Registra(g->BotaoAdiciona, QStringLiteral("btAdd") + spec.Nome);
    g->BotaoAdiciona->SetCaption(QStringLiteral("+"));
    g->BotaoAdiciona->SetBounds(8, 18, 24, 22);
    g->BotaoExclui = new TSpeedButton(form_, g->Grupo);
    Registra(g->BotaoExclui, QStringLiteral("btDel") + spec.Nome);
    g->BotaoExclui->SetCaption(QStringLiteral("-"));
    g->BotaoExclui->SetBounds(34, 18, 24, 22);
    g->Grade = new TDBGrid(form_, g->Grupo);
    Registra(g->Grade, QStringLiteral("grd") + spec.Nome);
    g->Grade->SetBounds(8, 44, largura - 16, 128);
    if (!spec.DicaAdiciona.isEmpty())
        g->BotaoAdiciona->SetHint(spec.DicaAdiciona);
    if (!spec.DicaExclui.isEmpty())
        g->BotaoExclui->SetHint(spec.DicaExclui);
    if (spec.SelecionaLinha)
        g->Grade->SetOptions(g->Grade->Options() | dgRowSelect);

    g->Query = new TQuery(form_);
    g->Query->SetDatabase(servicos_.Conexao);
    // With a key column ID the query begins "SELECT T.ID, T.CODIGO_EMPRESA, T.USUARIO"; without
    // one it begins "SELECT T.CODIGO_EMPRESA, T.USUARIO".
    const QString chave = spec.ColunaChave.isEmpty() ? QString() : QStringLiteral("T.") + spec.ColunaChave + QStringLiteral(", ");
    TDefinicaoTabelaFilha tabela;
    tabela.Tabela = spec.Tabela;
    tabela.Consulta << QStringLiteral("SELECT %1T.CODIGO_EMPRESA, T.USUARIO").arg(chave)
                    << QStringLiteral("  FROM %1 T").arg(spec.Tabela);
    // The join adds no columns; it only leaves out rows whose company has no row in PARAMETROS.
    if (spec.JuntaParametros)
        tabela.Consulta << QStringLiteral("  JOIN MIRVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA");
    tabela.Consulta << QStringLiteral(" WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA")
                    << QStringLiteral(" ORDER BY T.USUARIO");
    // Without a key column a row is its company and user.
    if (spec.ColunaChave.isEmpty()) {
        tabela.ColunasChave = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("USUARIO")};
        tabela.ColunasInsere = {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("USUARIO")};
    } else {
        tabela.ColunasChave = {spec.ColunaChave};
        tabela.Sequencia = spec.Sequencia;
        tabela.ColunasInsere = {spec.ColunaChave, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("USUARIO")};
    }
    // This call takes the query's BeforeOpen and AfterInsert for itself, so other work on the
    // query must not replace them; AfterOpen is left free and used below.
    g->Update = LigaTabelaFilha(g->Query, tabela);
    g->Query->AfterOpen = [](TDataSet *ds) {
        // The fields are at hand once the query is open. Key and company must be in the query for
        // inserting and deleting, but the grid shows only the user.
        for (int i = 0; i < ds->FieldCount(); ++i)
            ds->Fields(i)->SetVisible(ds->Fields(i)->FieldName() == QLatin1String("USUARIO"));
        ds->FieldByName(QStringLiteral("USUARIO"))->SetDisplayLabel(QStringLiteral("Usuário"));
    };
    TGradeUsuario *p = g.get();
    g->Source = new TDataSource(form_);
    g->Source->SetDataSet(g->Query);
    g->Grade->SetDataSource(g->Source);
    g->BotaoAdiciona->OnClick = [this, p](TObject *) { GradeAdiciona(*p); };
    g->BotaoExclui->OnClick = [this, p](TObject *) { GradeExclui(*p); };
    grades_.push_back(std::move(g));
}

// Call it whenever the record changes company: the query takes its company parameter anew at each
// opening.
void TConstrutorAbas::AbreGrade(TGradeUsuario &grade)
{
    grade.Query->Close();
    grade.Query->Open();
}

void TConstrutorAbas::GradeAdiciona(TGradeUsuario &grade)
{
    const TDefinicaoGradeUsuario &s = *grade.Spec;
    TDataSet *reg = Registro();
    // Needs an open record. Written without decimals, company 12 becomes "12"; a missing one
    // becomes NULL, which equals nothing, so the list then leaves out no user.
    const QVariant empresa = reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    // The company is a number of the record, written as a number literal.
    const QString empresaSql = empresa.isNull() ? QStringLiteral("NULL")
                                                : QString::number(empresa.toDouble(), 'f', 0);
    // Offers only users who are not yet in the table for this company, which keeps the same user
    // from being chosen twice.
    const QString sql =
        QStringLiteral("SELECT F.USERNAME Usuário, F.NOME Nome\n"
                       "  FROM MIRVO_RH.FUNCIONARIO F\n"
                       " WHERE F.USERNAME IS NOT NULL\n"
                       "   AND NOT EXISTS (SELECT 1 FROM %1 T\n"
                       "                    WHERE T.USUARIO = F.USERNAME\n"
                       "                      AND T.CODIGO_EMPRESA = %2)\n"
                       " ORDER BY F.USERNAME")
            .arg(s.Tabela, empresaSql);
    const QVariant usuario = s.SqlUsuarios
                                 ? servicos_.Pesquisa(s.SqlUsuarios(empresaSql), 1, s.ColunaPadraoUsuarios, s.OperadorPadraoUsuarios)
                                 : servicos_.Pesquisa(sql, 1, 1, 1);
    if (usuario.isNull())
        return;
    TQuery *q = grade.Query;
    // The new row first exists only in the query's cache; ApplyUpdates sends it and CommitUpdates
    // then empties the cache. Reopening puts the row in its place by user name.
    InsereLinha(q, {{QStringLiteral("USUARIO"), usuario}});
    q->ApplyUpdates();
    q->CommitUpdates();
    q->Close();
    q->Open();
}

void TConstrutorAbas::GradeExclui(TGradeUsuario &grade)
{
    const TDefinicaoGradeUsuario &s = *grade.Spec;
    TQuery *q = grade.Query;
    if (!q->Active() || q->IsEmpty())
        return;
    // A row with a null key would match no row in the DELETE, whose condition compares the key
    // with an equals sign.
    if (s.ExigeChave && !s.ColunaChave.isEmpty() && q->FieldByName(s.ColunaChave)->IsNull())
        return;
    // Answering no normally raises Abort, which also stops the code that called this;
    // NaoAbortaNoNao makes it a quiet return instead.
    if (MessageDlg(s.Confirmacao, s.TipoConfirmacao, mbYesNo, 0) != mrYes) {
        if (s.NaoAbortaNoNao)
            return;
        Abort();
    }
    ExcluiLinha(q);
    q->Close();
    q->Open();
}

// ---- (d) child tables -----------------------------------------------------------------------------

TUpdateSQL *TConstrutorAbas::LigaTabelaFilha(TQuery *query, const TDefinicaoTabelaFilha &def)
{
    // Turns the columns A and B into ":A, :B", so the parameters carry the names of the fields
    // that fill them.
    auto parametros = [](const QStringList &colunas) {
        QStringList r;
        for (const QString &c : colunas)
            r << QLatin1Char(':') + c;
        return r.join(QStringLiteral(", "));
    };
    // The OLD_ parameters carry the values as they were read, so a row is found even if its key
    // was edited. The definition needs at least one key column, or the condition would be left
    // empty.
    QStringList onde;
    for (const QString &c : def.ColunasChave)
        onde << QStringLiteral("%1 = :OLD_%1").arg(c);
    const QString condicao = QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "));

    query->SetSQL(def.Consulta);
    // With cached updates, Post keeps a change in memory; the statements below run only at
    // ApplyUpdates.
    query->SetCachedUpdates(true);
    auto *update = new TUpdateSQL(form_);
    update->SetInsertSQL({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(def.Tabela, def.ColunasInsere.join(QStringLiteral(", ")), parametros(def.ColunasInsere))});
    // Without columns to alter there is no UPDATE statement, and the table takes only inserts and
    // deletes.
    if (!def.ColunasAltera.isEmpty()) {
        QStringList atribuicoes;
        for (const QString &c : def.ColunasAltera)
            atribuicoes << QStringLiteral("%1 = :%1").arg(c);
        update->SetModifySQL({QStringLiteral("UPDATE %1 SET %2").arg(def.Tabela, atribuicoes.join(QStringLiteral(", "))) + condicao});
    }
    update->SetDeleteSQL({QStringLiteral("DELETE FROM %1").arg(def.Tabela) + condicao});
    query->SetUpdateObject(update);

    // Def.Consulta must contain the parameter :CODIGO_EMPRESA. It is filled at each opening from
    // the record of that moment; without an open record it is null, and an equality test on it
    // finds no rows.
    query->BeforeOpen = [this, query](TDataSet *) {
        TDataSet *reg = Registro();
        const QVariant empresa = reg && reg->Active() ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant();
        query->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa.isNull() ? QVariant() : QVariant(empresa.toDouble()));
    };
    // A sequence fills the first key column only; without a sequence the key has to come from the
    // values of the new row.
    const QString chave = def.Sequencia.isEmpty() || def.ColunasChave.isEmpty() ? QString() : def.ColunasChave.first();
    // Runs as soon as a row is inserted, before the caller sets its own values, which may
    // therefore replace these defaults. The lambda holds copies of what it needs from the
    // definition, so that one may be temporary.
    query->AfterInsert = [this, chave, sequencia = def.Sequencia, padroes = def.Padroes](TDataSet *ds) {
        if (!chave.isEmpty())
            ds->FieldByName(chave)->SetValue(servicos_.ProximoSequencial(sequencia));
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Registro()->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
        for (const auto &[coluna, valor] : padroes)
            ds->FieldByName(coluna)->SetValue(valor);
    };
    // For tables where each posted row goes to the database at once. Otherwise the caller has to
    // apply the updates, as GradeAdiciona does. After a failure CommitUpdates is not reached, so
    // the row stays pending in the cache.
    if (def.GravaAoPostar)
        query->AfterPost = [](TDataSet *ds) {
            try {
                ds->ApplyUpdates();
            } catch (...) {
                RelancaFalhaGravacao();
            }
            ds->CommitUpdates();
        };
    return update;
}

void TConstrutorAbas::InsereLinha(TQuery *query, const QList<QPair<QString, QVariant>> &valores)
{
    if (!query->Active())
        query->Open();
    // Insert triggers AfterInsert, which sets sequence, company and defaults; the given values
    // come after and win over them.
    query->Insert();
    for (const auto &[coluna, valor] : valores)
        query->FieldByName(coluna)->SetValue(valor);
    query->Post();
}

void TConstrutorAbas::ExcluiLinha(TQuery *query)
{
    query->Delete();
    try {
        query->ApplyUpdates();
    } catch (...) {
        // Drops the pending deletion, so the row is back in the query and a later ApplyUpdates
        // does not try it again. The failure then goes on to the caller, and CommitUpdates runs
        // only after success.
        query->CancelUpdates();
        RelancaFalhaGravacao();
    }
    query->CommitUpdates();
}
