/*
 * Runs the panel of credit approval levels, which are value ranges with the users authorised on
 * each one. Two cached queries form a master and a detail: opening or scrolling the levels reloads
 * the users of the current level, and closing the levels closes the users too. The menu actions
 * mostly just move the queries between states, while the checks, key numbers and writes to the
 * database sit in the query events, so every post goes through them however it was started. Before
 * a level or user is stored, the editor's own record is saved if it is being edited. Nothing is
 * loaded until the panel is shown.
 */
#include "U_AlcadasCredito.h"

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/dialogs.h>

#include <U_Global_Library.h>

namespace {

// Used both as column name and as parameter name: the users' query has a parameter spelled like
// the column, so ParamByName(kId) and FieldByName(kId) must keep matching the SQL text.
const QString kId = QStringLiteral("ID_ALCADA_LIMITE_CREDITO");
const QString kIdUsuario = QStringLiteral("ID_ALCADA_LIMITE_CREDITO_USUAR");
const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Accepts a null dataset and answers false for it. An inserted row counts as being edited, unlike
// in SalvaRegistroEmEdicao, which looks for dsEdit alone.
bool Editando(TDataSet *ds)
{
    return ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// Abort raises the silent exception, so the user sees only this message. Called from a before-post
// event, it stops the post and leaves the row in its edit or insert state to be corrected. Code
// after a call can rely on the check having passed.
[[noreturn]] void Aviso(const QString &mensagem)
{
    MessageDlg(mensagem, mtWarning, mbOK, 0);
    Abort();
}

// Whether the typed mark of the last user check failed ("S") or not ("N"); empty at start.
QString marcaUsuarioAlcada;

}  // namespace

// Builds the queries, grids and menus but opens no query. The event handlers reach members that
// are created further down, such as the users' query inside the levels' after-open, so no query
// may be opened before this constructor has finished.
TAlcadasCredito::TAlcadasCredito(TForm *editor, TWinControl *pagina, int topo, std::function<TDataSet *()> registro,
                                 std::function<void()> salvaRegistro, TServicosEditor servicos)
    : editor_(editor), registro_(std::move(registro)), salvaRegistro_(std::move(salvaRegistro)),
      servicos_(std::move(servicos))
{
    pnAlcadas = new TPanel(editor, pagina);
    pnAlcadas->SetName(QStringLiteral("pnAlcadas"));
    pnAlcadas->SetCaption(QString());
    pnAlcadas->SetBounds(8, topo, 744, 210);
    pnAlcadas->SetVisible(false);
    auto *titulo = new TLabel(editor, pnAlcadas);
    titulo->SetName(QStringLiteral("lbAlcadas"));
    titulo->SetCaption(QStringLiteral("Alçadas Para Aprovação"));
    titulo->SetBounds(8, 4, 300, 18);

    // ---- levels ----
    Qr_Alcada_Limite_Credito = new TFDQuery(editor);
    Qr_Alcada_Limite_Credito->setObjectName(QStringLiteral("Qr_Alcada_Limite_Credito"));
    Qr_Alcada_Limite_Credito->SetConnection(ConexaoModulo());
    Qr_Alcada_Limite_Credito->SetSQL({QStringLiteral("SELECT ID_ALCADA_LIMITE_CREDITO, VALOR_INICIAL, VALOR_FINAL"),
                                      QStringLiteral("  FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO"),
                                      QStringLiteral(" ORDER BY VALOR_INICIAL")});
    // With cached updates a post reaches only the local cache. The after-post event writes it to
    // the database, and the delete methods apply the cache themselves.
    Qr_Alcada_Limite_Credito->SetCachedUpdates(true);
    Qr_Alcada_Limite_Credito->SetUpdateTableName(QStringLiteral("MIRVO_VEN.ALCADA_LIMITE_CREDITO"));
    Qr_Alcada_Limite_Credito->SetKeyFields(kId);
    // Opening the levels brings up everything that depends on them: the list of operations, then
    // the users of the first level. The after-close event below undoes the same two steps.
    Qr_Alcada_Limite_Credito->AfterOpen = [this](TDataSet *ds) {
        ds->FieldByName(kId)->SetDisplayLabel(QStringLiteral("ID"));
        ds->FieldByName(QStringLiteral("VALOR_INICIAL"))->SetDisplayFormat(kFormatoValor);
        ds->FieldByName(QStringLiteral("VALOR_FINAL"))->SetDisplayFormat(kFormatoValor);
        if (!Q_Operacao->Active())
            Q_Operacao->Open();
        Recarrega(Qr_Alcada_Limite_Credito_Usuario);
    };
    Qr_Alcada_Limite_Credito->AfterClose = [this](TDataSet *) {
        Qr_Alcada_Limite_Credito_Usuario->Close();
        Q_Operacao->Close();
    };
    // The key is taken from the sequence as soon as the row is created, so the overlap check and
    // the user rows already have an id to work with before the level is stored.
    Qr_Alcada_Limite_Credito->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(kId)->SetValue(servicos_.ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_ALCADA_LIMITE_CREDITO")));
    };
    // The checks run from cheap to costly: both values filled in, then their order, then the query
    // for overlaps. Equal values pass, so a level from 500 to 500 is accepted. The editor's record
    // is saved last, so a rejected level does not cause it to be saved.
    Qr_Alcada_Limite_Credito->BeforePost = [this](TDataSet *ds) {
        TField *ini = ds->FieldByName(QStringLiteral("VALOR_INICIAL"));
        TField *fim = ds->FieldByName(QStringLiteral("VALOR_FINAL"));
        if (ini->AsString().trimmed().isEmpty())
            Aviso(QStringLiteral("Atenção! É obrigatório informar o Valor Inicial da Alçada."));
        if (fim->AsString().trimmed().isEmpty())
            Aviso(QStringLiteral("Atenção! É obrigatório informar o Valor Final da Alçada."));
        if (ini->AsFloat() > fim->AsFloat())
            Aviso(QStringLiteral("Atenção! O Valor Final [ %1 ] não pode ser Menor que Valor Inicial [ %2 ].")
                      .arg(fim->DisplayText(), ini->DisplayText()));
        if (ExisteAlcadaSobreposta(ini->AsFloat(), fim->AsFloat(), ds->FieldByName(kId)->Value()))
            Aviso(QStringLiteral("Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!"));
        SalvaRegistroEmEdicao();
    };
    Qr_Alcada_Limite_Credito->AfterPost = [](TDataSet *ds) { AplicaCache(ds); };
    // Keeps the users in step with the level under the cursor. While the panel is disabled,
    // scrolling does not reload them.
    Qr_Alcada_Limite_Credito->AfterScroll = [this](TDataSet *) {
        if (habilitado_)
            Recarrega(Qr_Alcada_Limite_Credito_Usuario);
    };
    dsAlcada = new TDataSource(editor);
    dsAlcada->SetDataSet(Qr_Alcada_Limite_Credito);

    // ---- operations ----
    Q_Operacao = new TFDQuery(editor);
    Q_Operacao->setObjectName(QStringLiteral("Q_Operacao"));
    Q_Operacao->SetConnection(ConexaoModulo());
    // A fixed list with no table behind it. Its codes must stay the same as those translated in
    // the display event of the operation column.
    Q_Operacao->SetSQL({QStringLiteral("SELECT CODIGO, DESCRICAO FROM (VALUES ('A', 'Aprovação'), ('V', 'Visto')) X(CODIGO, DESCRICAO)")});
    dsOperacao = new TDataSource(editor);
    dsOperacao->SetDataSet(Q_Operacao);

    // ---- level users ----
    Qr_Alcada_Limite_Credito_Usuario = new TFDQuery(editor);
    Qr_Alcada_Limite_Credito_Usuario->setObjectName(QStringLiteral("Qr_Alcada_Limite_Credito_Usuario"));
    Qr_Alcada_Limite_Credito_Usuario->SetConnection(ConexaoModulo());
    Qr_Alcada_Limite_Credito_Usuario->SetSQL({QStringLiteral("SELECT ID_ALCADA_LIMITE_CREDITO_USUAR, ID_ALCADA_LIMITE_CREDITO, USUARIO, OPERACAO"),
                                              QStringLiteral("  FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO_USUARIO"),
                                              QStringLiteral(" WHERE ID_ALCADA_LIMITE_CREDITO = :ID_ALCADA_LIMITE_CREDITO"),
                                              QStringLiteral(" ORDER BY USUARIO")});
    Qr_Alcada_Limite_Credito_Usuario->SetCachedUpdates(true);
    Qr_Alcada_Limite_Credito_Usuario->SetUpdateTableName(QStringLiteral("MIRVO_VEN.ALCADA_LIMITE_CREDITO_USUARIO"));
    Qr_Alcada_Limite_Credito_Usuario->SetKeyFields(kIdUsuario);
    // Binds the current level's id on each open, which is why a reload closes and opens the query
    // instead of refreshing it. With no level the parameter is null, and since a comparison with
    // null matches no row, the user grid comes up empty.
    Qr_Alcada_Limite_Credito_Usuario->BeforeOpen = [this](TDataSet *) {
        const bool temAlcada = Qr_Alcada_Limite_Credito->Active() && !Qr_Alcada_Limite_Credito->IsEmpty();
        const QVariant id = temAlcada ? Qr_Alcada_Limite_Credito->FieldByName(kId)->Value() : QVariant();
        Qr_Alcada_Limite_Credito_Usuario->ParamByName(kId)->SetValue(id.isNull() ? QVariant() : QVariant(id.toDouble()));
    };
    Qr_Alcada_Limite_Credito_Usuario->AfterOpen = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("USUARIO"))->SetDisplayLabel(QStringLiteral("Usuário"));
        ds->FieldByName(QStringLiteral("OPERACAO"))->SetDisplayLabel(QStringLiteral("Operação"));
    };
    // A user row refers to its level by id, so a level still being inserted is stored first. If
    // one of the level's checks fails, the exception also stops the insertion of the user.
    Qr_Alcada_Limite_Credito_Usuario->BeforeInsert = [this](TDataSet *) {
        if (Qr_Alcada_Limite_Credito->State() == dsInsert)
            Qr_Alcada_Limite_Credito->Post();
    };
    // Links the new row to the current level and starts it with operation "A", so the before-post
    // check on the operation passes even when the user never touches the combo box.
    Qr_Alcada_Limite_Credito_Usuario->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(kIdUsuario)->SetValue(servicos_.ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_ALCADA_LIMITE_CREDITO_USUAR")));
        ds->FieldByName(QStringLiteral("OPERACAO"))->SetValue(QStringLiteral("A"));
        ds->FieldByName(kId)->SetValue(Qr_Alcada_Limite_Credito->FieldByName(kId)->Value());
        marcaUsuarioAlcada = QStringLiteral("N");
    };
    // The user lookup also rejects duplicates and may rewrite the name in the row. It has to run
    // before the post completes so that the corrected spelling is stored along with it.
    Qr_Alcada_Limite_Credito_Usuario->BeforePost = [this](TDataSet *ds) {
        if (ds->FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed().isEmpty())
            Aviso(QStringLiteral("Atenção! É obrigatório informar o Usuário."));
        if (ds->FieldByName(QStringLiteral("OPERACAO"))->AsString().trimmed().isEmpty())
            Aviso(QStringLiteral("Atenção! É obrigatório informar a Operação."));
        BuscaUsuarioFuncionario(ds->FieldByName(QStringLiteral("USUARIO"))->AsString());
        SalvaRegistroEmEdicao();
    };
    Qr_Alcada_Limite_Credito_Usuario->AfterPost = [](TDataSet *ds) {
        AplicaCache(ds);
        marcaUsuarioAlcada = QStringLiteral("N");
    };
    dsAlcadaUsuario = new TDataSource(editor);
    dsAlcadaUsuario->SetDataSet(Qr_Alcada_Limite_Credito_Usuario);

    // ---- grids and menus ----
    grdAlcada = new TDBGrid(editor, pnAlcadas);
    grdAlcada->SetName(QStringLiteral("grdAlcada"));
    grdAlcada->SetDataSource(dsAlcada);
    grdAlcada->SetBounds(8, 24, 360, 178);
    grdAlcada->AddColumn(kId, QStringLiteral("ID"), 60)->SetReadOnly(true);
    grdAlcada->AddColumn(QStringLiteral("VALOR_INICIAL"), QStringLiteral("Valor Inicial"), 130);
    grdAlcada->AddColumn(QStringLiteral("VALOR_FINAL"), QStringLiteral("Valor Final"), 130);
    {
        TGridBand *banda = grdAlcada->AddBand(QStringLiteral("Alçada"));
        for (int i = 0; i < grdAlcada->ColumnCount(); ++i)
            grdAlcada->Columns(i)->SetBand(banda);
    }

    grdAlcadaUsuario = new TDBGrid(editor, pnAlcadas);
    grdAlcadaUsuario->SetName(QStringLiteral("grdAlcadaUsuario"));
    grdAlcadaUsuario->SetDataSource(dsAlcadaUsuario);
    grdAlcadaUsuario->SetBounds(376, 24, 360, 148);
    grdAlcadaUsuario->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 200)->SetCharCase(ecUpperCase);
    TColumn *operacao = grdAlcadaUsuario->AddColumn(QStringLiteral("OPERACAO"), QStringLiteral("Operação"), 130);
    // The operation is changed through the combo box below, which edits the same field of the
    // current user row; the grid only displays it.
    operacao->SetReadOnly(true);
    {
        TGridBand *banda = grdAlcadaUsuario->AddBand(QStringLiteral("Usuários Autorizados"));
        for (int i = 0; i < grdAlcadaUsuario->ColumnCount(); ++i)
            grdAlcadaUsuario->Columns(i)->SetBand(banda);
    }
    // Translates the stored code for display only: "A" shows as "Aprovação" while the field keeps
    // "A". Any other text is left as it is.
    operacao->OnGetDisplayText = [](TColumn *, int, QString &texto) {
        if (texto == QLatin1String("A"))
            texto = QStringLiteral("Aprovação");
        else if (texto == QLatin1String("V"))
            texto = QStringLiteral("Visto");
    };
    auto *lbOperacao = new TLabel(editor, pnAlcadas);
    lbOperacao->SetName(QStringLiteral("lbOperacao"));
    lbOperacao->SetCaption(QStringLiteral("Operação"));
    lbOperacao->SetBounds(376, 180, 70, 18);
    cbOperacao = new TDBLookupComboBox(editor, pnAlcadas);
    cbOperacao->SetName(QStringLiteral("cbOperacao"));
    cbOperacao->SetBounds(450, 178, 180, 22);
    cbOperacao->SetListSource(dsOperacao);
    cbOperacao->SetKeyField(QStringLiteral("CODIGO"));
    cbOperacao->SetListField(QStringLiteral("DESCRICAO"));
    cbOperacao->SetDataSource(dsAlcadaUsuario);
    cbOperacao->SetDataField(QStringLiteral("OPERACAO"));
    // Closing the list keeps the choice at once.
    cbOperacao->OnClick = [this](TObject *) {
        if (Editando(Qr_Alcada_Limite_Credito_Usuario))
            Qr_Alcada_Limite_Credito_Usuario->Post();
    };

    pmAlcada = new TPopupMenu(editor);
    pmAlcada->SetName(QStringLiteral("pmAlcada"));
    miAdicionaAlcada = pmAlcada->AddItem(QStringLiteral("miAdicionaAlcada"), QStringLiteral("Ad&iciona"), QStringLiteral("Ins"));
    miModificaAlcada = pmAlcada->AddItem(QStringLiteral("miModificaAlcada"), QStringLiteral("Modi&fica"), QStringLiteral("Enter"));
    miExcluiAlcada = pmAlcada->AddItem(QStringLiteral("miExcluiAlcada"), QStringLiteral("Excl&ui"), QStringLiteral("Ctrl+Del"));
    miAdicionaAlcada->OnClick = [this](TObject *) { AdicionaAlcada(); };
    miModificaAlcada->OnClick = [this](TObject *) { ModificaAlcada(); };
    miExcluiAlcada->OnClick = [this](TObject *) { ExcluiAlcada(); };
    grdAlcada->SetPopupMenu(pmAlcada);

    pmAlcadaUsuario = new TPopupMenu(editor);
    pmAlcadaUsuario->SetName(QStringLiteral("pmAlcadaUsuario"));
    miAdicionaUsuario = pmAlcadaUsuario->AddItem(QStringLiteral("miAdicionaUsuarioAlcada"), QStringLiteral("Ad&iciona"), QStringLiteral("Ins"));
    miModificaUsuario = pmAlcadaUsuario->AddItem(QStringLiteral("miModificaUsuarioAlcada"), QStringLiteral("Modi&fica"), QStringLiteral("Enter"));
    miModificaUsuario->SetVisible(false);
    miExcluiUsuario = pmAlcadaUsuario->AddItem(QStringLiteral("miExcluiUsuarioAlcada"), QStringLiteral("Excl&ui"), QStringLiteral("Ctrl+Del"));
    miAdicionaUsuario->OnClick = [this](TObject *) { AdicionaUsuario(); };
    miExcluiUsuario->OnClick = [this](TObject *) { ExcluiUsuario(); };
    grdAlcadaUsuario->SetPopupMenu(pmAlcadaUsuario);
}

// ApplyUpdates writes the cached changes and CommitUpdates then marks them as done; without the
// second step they would remain pending and be sent again at the next apply. If the write fails,
// the exception skips CommitUpdates and travels on to whoever called Post. The dataset must be a
// TFDQuery, as the cast result is not tested.
void TAlcadasCredito::AplicaCache(TDataSet *ds)
{
    auto *q = dynamic_cast<TFDQuery *>(ds);
    q->ApplyUpdates();
    q->CommitUpdates();
}

void TAlcadasCredito::Recarrega(TFDQuery *q)
{
    q->Close();
    q->Open();
}

// Does nothing if the editor gave no record function, or if the record is closed, merely browsed
// or newly inserted. Only a record in dsEdit is saved.
void TAlcadasCredito::SalvaRegistroEmEdicao()
{
    TDataSet *reg = registro_ ? registro_() : nullptr;
    if (reg && reg->Active() && reg->State() == dsEdit && salvaRegistro_)
        salvaRegistro_();
}

bool TAlcadasCredito::Visivel() const
{
    return pnAlcadas->Visible();
}

// The levels are closed in both cases, so showing a panel that is already visible reloads it, and
// hiding it also closes the users and operations through the after-close event. A row that was
// still being edited is not posted here; GravaPendentes does that.
void TAlcadasCredito::Exibe(bool visivel)
{
    pnAlcadas->SetVisible(visivel);
    Qr_Alcada_Limite_Credito->Close();
    if (visivel)
        Qr_Alcada_Limite_Credito->Open();
}

// The flag also controls whether scrolling reloads the users. The menu items are switched off one
// by one because they carry shortcuts of their own.
void TAlcadasCredito::Habilita(bool ligado)
{
    habilitado_ = ligado;
    for (TControl *c : {static_cast<TControl *>(grdAlcada), static_cast<TControl *>(grdAlcadaUsuario),
                        static_cast<TControl *>(cbOperacao)})
        c->SetEnabled(ligado);
    for (TMenuItem *m : {miAdicionaAlcada, miModificaAlcada, miExcluiAlcada, miAdicionaUsuario, miExcluiUsuario})
        m->SetEnabled(ligado);
}

// Two ranges overlap if either end of the new one lies in a stored one, or the reverse. With 1000
// to 2000 stored, 1500 to 3000 is caught by its start, and 500 to 5000, which encloses it, only by
// the last two conditions. Both ends are inclusive, so 2000 to 3000 also collides and the next
// level has to start above 2000, for example at 2000.01.
bool TAlcadasCredito::ExisteAlcadaSobreposta(double inicial, double final, const QVariant &id) const
{
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    // The row's own id is excluded so that editing a level does not clash with its stored values.
    // A null id becomes -1, which leaves every level with another id in the comparison.
    q.SetSQL({QStringLiteral("SELECT 1 FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO A"),
              QStringLiteral(" WHERE A.ID_ALCADA_LIMITE_CREDITO <> COALESCE(:ID, -1)"),
              QStringLiteral("   AND (:INICIAL BETWEEN A.VALOR_INICIAL AND A.VALOR_FINAL"),
              QStringLiteral("        OR :FINAL BETWEEN A.VALOR_INICIAL AND A.VALOR_FINAL"),
              QStringLiteral("        OR A.VALOR_INICIAL BETWEEN :INICIAL AND :FINAL"),
              QStringLiteral("        OR A.VALOR_FINAL BETWEEN :INICIAL AND :FINAL)"),
              QStringLiteral(" LIMIT 1")});
    q.ParamByName(QStringLiteral("ID"))->SetValue(id.isNull() ? QVariant() : QVariant(id.toDouble()));
    q.ParamByName(QStringLiteral("INICIAL"))->SetValue(inicial);
    q.ParamByName(QStringLiteral("FINAL"))->SetValue(final);
    q.Open();
    return !q.IsEmpty();
}

void TAlcadasCredito::AdicionaAlcada()
{
    if (!Qr_Alcada_Limite_Credito->Active())
        Qr_Alcada_Limite_Credito->Open();
    Qr_Alcada_Limite_Credito->Append();
    // Column 0 is the read-only id, so the cursor goes to column 1, the initial value.
    grdAlcada->SetSelectedIndex(1);
    if (grdAlcada->CanFocus())
        grdAlcada->SetFocus();
}

void TAlcadasCredito::ModificaAlcada()
{
    if (!Qr_Alcada_Limite_Credito->Active() || Qr_Alcada_Limite_Credito->IsEmpty())
        return;
    Qr_Alcada_Limite_Credito->Edit();
    if (grdAlcada->CanFocus())
        grdAlcada->SetFocus();
}

// A level that was never posted is simply cancelled, without a question. A stored one must have no
// users left, which is judged from the users' query and so relies on it showing the current level.
// Answering no leaves through Abort.
void TAlcadasCredito::ExcluiAlcada()
{
    TFDQuery *q = Qr_Alcada_Limite_Credito;
    if (!q->Active() || q->IsEmpty())
        return;
    if (q->State() == dsInsert) {
        q->Cancel();
        return;
    }
    if (Qr_Alcada_Limite_Credito_Usuario->Active() && !Qr_Alcada_Limite_Credito_Usuario->IsEmpty())
        Aviso(QStringLiteral("Existe Usuários Autorizados Cadastrado para essa faixa."));
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtWarning, mbYesNo, 0) != mrYes)
        Abort();
    q->Delete();
    try {
        q->ApplyUpdates();
    } catch (...) {
        // Puts the deleted row back in the local data when the database refuses the deletion, so
        // that the grid does not hide a level that still exists. The error is then passed on.
        q->CancelUpdates();
        throw;
    }
    q->CommitUpdates();
    Recarrega(q);
}

void TAlcadasCredito::AdicionaUsuario()
{
    if (!Qr_Alcada_Limite_Credito->Active() || Qr_Alcada_Limite_Credito->IsEmpty())
        Aviso(QStringLiteral("Atenção! Não existe faixa de Alçada Cadastrado."));
    SelecionaUsuarioAlcada();
}

// Starts a row, lets the user pick an employee and posts it at once. Cancelling the search
// discards the row. A row already being inserted or edited is reused rather than replaced by a new
// one.
void TAlcadasCredito::SelecionaUsuarioAlcada()
{
    TFDQuery *u = Qr_Alcada_Limite_Credito_Usuario;
    if (!u->Active())
        u->Open();
    if (u->State() == dsBrowse)
        u->Insert();
    // Read after the insert above, whose before-insert event may first have stored a new level.
    // Format 'f' with no decimals writes the whole id as plain digits; the default format would
    // turn 1234567 into 1.23457e+06 and spoil the SQL text it is placed in.
    const QString alcada = QString::number(Qr_Alcada_Limite_Credito->FieldByName(kId)->AsFloat(), 'f', 0);
    const QVariant usuario = servicos_.Pesquisa(
        QStringLiteral("SELECT F.USERNAME Usuário, F.NOME Nome\n"
                       "  FROM MIRVO_RH.FUNCIONARIO F\n"
                       " WHERE TRIM(F.USERNAME) IS NOT NULL\n"
                       "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO_USUARIO A\n"
                       "                    WHERE UPPER(A.USUARIO) = UPPER(F.USERNAME)\n"
                       "                      AND A.ID_ALCADA_LIMITE_CREDITO = %1)\n"
                       " ORDER BY F.USERNAME").arg(alcada),
        1, 1, 1);
    if (usuario.isNull()) {
        u->Cancel();
        return;
    }
    u->FieldByName(QStringLiteral("USUARIO"))->SetValue(usuario);
    u->Post();
}

// Checks a name at posting time, whether it was picked or typed in the grid. It must belong to an
// employee and must not appear twice on the current level, both compared without regard to case or
// outer spaces. Either failure warns and aborts the post. An empty name returns quietly because
// the before-post event has already refused it.
void TAlcadasCredito::BuscaUsuarioFuncionario(const QString &nome)
{
    if (nome.trimmed().isEmpty())
        return;
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT F.USERNAME FROM MIRVO_RH.FUNCIONARIO F"),
              QStringLiteral(" WHERE UPPER(F.USERNAME) = UPPER(:NOME) AND TRIM(F.USERNAME) IS NOT NULL"),
              QStringLiteral(" LIMIT 1")});
    q.ParamByName(QStringLiteral("NOME"))->SetAsString(nome.trimmed());
    q.Open();
    if (q.IsEmpty()) {
        marcaUsuarioAlcada = QStringLiteral("S");
        Aviso(QStringLiteral("Usuário não cadastrado!"));
    }
    TDataSet *u = Qr_Alcada_Limite_Credito_Usuario;
    TFDQuery d;
    d.SetConnection(ConexaoModulo());
    d.SetSQL({QStringLiteral("SELECT 1 FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO_USUARIO"),
              QStringLiteral(" WHERE ID_ALCADA_LIMITE_CREDITO = :ALCADA AND UPPER(USUARIO) = UPPER(:NOME)"),
              QStringLiteral("   AND ID_ALCADA_LIMITE_CREDITO_USUAR <> COALESCE(:ID, -1)")});
    d.ParamByName(QStringLiteral("ALCADA"))->SetValue(Qr_Alcada_Limite_Credito->FieldByName(kId)->AsFloat());
    d.ParamByName(QStringLiteral("NOME"))->SetAsString(nome.trimmed());
    const QVariant id = u->Active() ? u->FieldByName(kIdUsuario)->Value() : QVariant();
    d.ParamByName(QStringLiteral("ID"))->SetValue(id.isNull() ? QVariant() : QVariant(id.toDouble()));
    d.Open();
    if (!d.IsEmpty()) {
        marcaUsuarioAlcada = QStringLiteral("S");
        Aviso(QStringLiteral("Usuário %1 já cadastrado para a faixa %2 a %3!")
                  .arg(nome.trimmed(), Qr_Alcada_Limite_Credito->FieldByName(QStringLiteral("VALOR_INICIAL"))->DisplayText(),
                       Qr_Alcada_Limite_Credito->FieldByName(QStringLiteral("VALOR_FINAL"))->DisplayText()));
    }
    // The user is kept as the staff table spells it.
    if (Editando(u) && u->FieldByName(QStringLiteral("USUARIO"))->AsString() != q.Fields(0)->AsString())
        u->FieldByName(QStringLiteral("USUARIO"))->SetValue(q.Fields(0)->Value());
}

// Follows the same steps as ExcluiAlcada, without a check for dependent rows: an unposted row is
// cancelled, a stored one is deleted after confirmation and restored if the database refuses.
void TAlcadasCredito::ExcluiUsuario()
{
    TFDQuery *u = Qr_Alcada_Limite_Credito_Usuario;
    if (!u->Active() || u->IsEmpty())
        return;
    if (u->State() == dsInsert) {
        u->Cancel();
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtWarning, mbYesNo, 0) != mrYes)
        Abort();
    u->Delete();
    try {
        u->ApplyUpdates();
    } catch (...) {
        u->CancelUpdates();
        throw;
    }
    u->CommitUpdates();
    Recarrega(u);
}

// Counts both tables as a whole, not just the current level, and adds the two results, so a sum of
// 0 means both are empty. A row still being edited or inserted also counts as present: with empty
// tables and a level half typed in, the answer is false.
bool TAlcadasCredito::SemAlcadas() const
{
    TFDQuery q;
    q.SetConnection(ConexaoModulo());
    q.SetSQL({QStringLiteral("SELECT (SELECT COUNT(*) FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO)"),
              QStringLiteral("     + (SELECT COUNT(*) FROM MIRVO_VEN.ALCADA_LIMITE_CREDITO_USUARIO) N")});
    q.Open();
    const bool pendente = Editando(Qr_Alcada_Limite_Credito) || Editando(Qr_Alcada_Limite_Credito_Usuario);
    return q.Fields(0)->AsInteger() == 0 && !pendente;
}

// The level goes first because a pending user row refers to it. A failed check in either post
// leaves by exception, so a refused level means the user row is not posted.
void TAlcadasCredito::GravaPendentes()
{
    for (TFDQuery *q : {Qr_Alcada_Limite_Credito, Qr_Alcada_Limite_Credito_Usuario})
        if (Editando(q))
            q->Post();   // applied by its after-post
}

// Stores pending rows but lets the user go on typing. A row that was being inserted comes back in
// dsEdit, since after the post it already exists in the table.
void TAlcadasCredito::PostaEMantemEdicao()
{
    for (TFDQuery *q : {Qr_Alcada_Limite_Credito, Qr_Alcada_Limite_Credito_Usuario})
        if (Editando(q)) {
            q->Post();
            q->Edit();
        }
}
