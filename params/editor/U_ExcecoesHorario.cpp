/*
 * Keeps a company's list of users with their own start and end hours, shown in a read-only grid
 * and edited one row at a time in a dialog. The grid's class owns the query and passes its data
 * source to a dialog created anew for each insert, change or delete. The dialog writes user and
 * hours into the current row, and the query's own events fill the key and company and refuse bad
 * hours. After the dialog is gone the list is read again. Company and rule state come from
 * callbacks, so they are looked up when needed.
 */
#include "U_ExcecoesHorario.h"

#include <core/exceptions.h>
#include <db/field.h>
#include <ui/dialogs.h>

#include <U_Global_Library.h>

#include <QDateTime>

namespace {

// Column names shared by the dialog, which writes the hours, and the query's BeforePost, which
// checks them.
const QString kInicial = QStringLiteral("HORARIO_INICIAL");
const QString kFinal = QStringLiteral("HORARIO_FINAL");

// Shows the message, then leaves by the silent exception of Abort. Called from BeforePost, that
// stops the post, so the row stays in edit and the user can correct it.
[[noreturn]] void Recusa(const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, mbOK, 0);
    Abort();
}

}  // namespace

// ---- the dialog ---------------------------------------------------------------------------------

TF_ParametrosVendaDetalheExcecoesHorario::TF_ParametrosVendaDetalheExcecoesHorario(TComponent *AOwner, TDataSource *fonte,
                                                                                   TServicosEditor servicos)
    : TCF_DetailGridXE(AOwner), fonte_(fonte), servicos_(std::move(servicos))
{
    SetName(QStringLiteral("F_ParametrosVendaDetalheExcecoesHorario"));
    SetCaption(QStringLiteral("Detalhe Exceções"));
    SetBorderStyle(bsSizeable);
    SetBounds(0, 0, 440, 220);
    auto *painel = new TPanel(this, this);
    painel->SetAlign(alClient);
    auto rotulo = [&](const char *nome, const QString &texto, int y) {
        auto *l = new TLabel(this, painel);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(texto);
        l->SetBounds(8, y + 3, 100, 20);
    };
    rotulo("lbUsuario", QStringLiteral("Usuário"), 12);
    edtUsuario = new TDBEdit(this, painel);
    edtUsuario->SetName(QStringLiteral("edtUsuario"));
    edtUsuario->SetDataSource(fonte);
    edtUsuario->SetDataField(QStringLiteral("USUARIO"));
    edtUsuario->SetBounds(110, 12, 200, 22);
    edtUsuario->OnExit = Handler(&TF_ParametrosVendaDetalheExcecoesHorario::edtUsuarioExit);
    btnUsuario = new TSpeedButton(this, painel);
    btnUsuario->SetName(QStringLiteral("btnUsuario"));
    btnUsuario->SetCaption(QStringLiteral("..."));
    btnUsuario->SetBounds(312, 12, 22, 22);
    btnUsuario->OnClick = Handler(&TF_ParametrosVendaDetalheExcecoesHorario::btnUsuarioClick);
    rotulo("lbHoraInicial", QStringLiteral("Hora Inicial"), 44);
    // Unlike the user edit, the hour edits aren't bound to a column: FormShow fills them and
    // HoraExit writes them back, each to the column named in its handler.
    cxdbHoraInicial = new TEdit(this, painel);
    cxdbHoraInicial->SetName(QStringLiteral("cxdbHoraInicial"));
    cxdbHoraInicial->SetMaxLength(5);
    cxdbHoraInicial->SetBounds(110, 44, 70, 22);
    cxdbHoraInicial->OnExit = [this](TObject *) { HoraExit(cxdbHoraInicial, kInicial); };
    rotulo("lbHoraFinal", QStringLiteral("Hora Final"), 76);
    cxdbHoraFinal = new TEdit(this, painel);
    cxdbHoraFinal->SetName(QStringLiteral("cxdbHoraFinal"));
    cxdbHoraFinal->SetMaxLength(5);
    cxdbHoraFinal->SetBounds(110, 76, 70, 22);
    cxdbHoraFinal->OnExit = [this](TObject *) { HoraExit(cxdbHoraFinal, kFinal); };
    FirstTabField = edtUsuario;
}

// Loads the unbound hour edits from the current row, as HH:mm. A null column, or no dataset, gives
// an empty edit.
void TF_ParametrosVendaDetalheExcecoesHorario::FormShow(TObject *Sender)
{
    TCF_DetailGridXE::FormShow(Sender);
    TDataSet *ds = fonte_->DataSet();
    auto hora = [ds](const QString &c) {
        TField *f = ds ? ds->FieldByName(c) : nullptr;
        return f && !f->IsNull() ? f->AsDateTime().toString(QStringLiteral("HH:mm")) : QString();
    };
    cxdbHoraInicial->SetText(hora(kInicial));
    cxdbHoraFinal->SetText(hora(kFinal));
}

// A time typed as HH:MM goes to its column (on a fixed day: only the time counts); an empty
// edit empties it.
void TF_ParametrosVendaDetalheExcecoesHorario::HoraExit(TEdit *edit, const QString &coluna)
{
    TDataSet *ds = fonte_->DataSet();
    if (!ds || !ds->Active())
        return;
    const QString texto = edit->Text().trimmed();
    QVariant valor;
    if (!texto.isEmpty()) {
        // A four-character text gets a leading zero, because HH wants two digits: "8:30" is read
        // as "08:30". "0830" also has four characters, becomes "00830" and is refused.
        const QTime t = QTime::fromString(texto.size() == 4 ? QLatin1Char('0') + texto : texto, QStringLiteral("HH:mm"));
        if (!t.isValid() || !HoraValida(texto)) {
            MessageDlg(QStringLiteral("Atenção! Hora Inválida. Por favor verifique."), mtError, mbOK, 0);
            // Focus goes back before Abort, since nothing after Abort runs. CanFocus comes first
            // because focusing a hidden or disabled control is an error in the VCL.
            if (edit->CanFocus())
                edit->SetFocus();
            Abort();
        }
        // 30/12/1899 is day zero of the VCL's TDateTime, so the stored value is a bare time. The
        // query formats only HH24:MI and BeforePost compares only the time part, so the day never
        // shows.
        valor = QDateTime(QDate(1899, 12, 30), t);
    }
    TConstrutorAbas::Grava(ds, coluna, valor);
}

// Offers the employees of the row's company who have a user name and no exception row yet. The
// choice is written to the row and then passes the same check as a typed name.
void TF_ParametrosVendaDetalheExcecoesHorario::btnUsuarioClick(TObject *)
{
    TDataSet *ds = fonte_->DataSet();
    // The company goes into the SQL as text. Format 'f' with no decimals keeps long codes whole:
    // 1234567 would otherwise come out as 1.23457e+06. A null company becomes "= NULL", which
    // matches no row, so the list is empty.
    const QVariant empresa = ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    const QVariant usuario = servicos_.Pesquisa(
        QStringLiteral("SELECT F.USERNAME Usuário\n"
                       "  FROM MIRVO_RH.FUNCIONARIO F\n"
                       " WHERE F.USERNAME IS NOT NULL\n"
                       "   AND F.CODIGO_EMPRESA = %1\n"
                       "   AND NOT EXISTS (SELECT 1 FROM MIRVO_VEN.USUARIO_EXCECAO_HORARIO U WHERE U.USUARIO = F.USERNAME)\n"
                       " ORDER BY F.USERNAME")
            .arg(empresa.isNull() ? QStringLiteral("NULL") : QString::number(empresa.toDouble(), 'f', 0)),
        1, 1, 1);
    if (usuario.isNull())
        return;
    TConstrutorAbas::Grava(ds, QStringLiteral("USUARIO"), usuario);
    // The check reads the edit's text and not its argument, so the row must be written first.
    edtUsuarioExit(edtUsuario);
}

// Looks the typed name up among the employees' user names and stores the value found, not the
// typed text. An unknown name keeps the user in the edit; an empty one skips the lookup.
void TF_ParametrosVendaDetalheExcecoesHorario::edtUsuarioExit(TObject *)
{
    const QString nome = edtUsuario->Text().trimmed();
    if (nome.isEmpty())
        return;
    const QVariant achado = servicos_.BuscaValorCampo(QStringLiteral("MIRVO_RH.FUNCIONARIO"), QStringLiteral("USERNAME"),
                                                      QStringLiteral("USERNAME"), nome, QString());
    if (achado.isNull()) {
        MessageDlg(QStringLiteral("Usuário náo encontrado, por favor verifique"), mtError, mbOK, 0);
        if (edtUsuario->CanFocus())
            edtUsuario->SetFocus();
        Abort();
    }
    TConstrutorAbas::Grava(fonte_->DataSet(), QStringLiteral("USUARIO"), achado);
}

// ---- the grid on the page -----------------------------------------------------------------------

TExcecoesHorario::TExcecoesHorario(TForm *editor, TWinControl *pagina, int topo, std::function<TDataSet *()> registro,
                                   std::function<void()> salvaNovo, std::function<bool()> regraLigada,
                                   TServicosEditor servicos)
    : editor_(editor), registro_(std::move(registro)), salvaNovo_(std::move(salvaNovo)),
      regraLigada_(std::move(regraLigada)), servicos_(std::move(servicos))
{
    Q_ExcecoesUsuarioPedidos = new TFDQuery(editor);
    Q_ExcecoesUsuarioPedidos->setObjectName(QStringLiteral("Q_ExcecoesUsuarioPedidos"));
    Q_ExcecoesUsuarioPedidos->SetConnection(ConexaoModulo());
    Q_ExcecoesUsuarioPedidos->SetSQL({QStringLiteral("SELECT ID_USUARIO_EXCECAO_HORARIO, CODIGO_EMPRESA, USUARIO, HORARIO_INICIAL, HORARIO_FINAL,"),
                                      QStringLiteral("       TO_CHAR(HORARIO_INICIAL, 'HH24:MI') DESC_HORARIO_INICIAL,"),
                                      QStringLiteral("       TO_CHAR(HORARIO_FINAL, 'HH24:MI') DESC_HORARIO_FINAL"),
                                      QStringLiteral("  FROM MIRVO_VEN.USUARIO_EXCECAO_HORARIO"),
                                      QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                      QStringLiteral(" ORDER BY USUARIO")});
    // Posted rows stay in memory until the updates are applied; the table and key below tell the
    // query which row to write.
    Q_ExcecoesUsuarioPedidos->SetCachedUpdates(true);
    Q_ExcecoesUsuarioPedidos->SetUpdateTableName(QStringLiteral("MIRVO_VEN.USUARIO_EXCECAO_HORARIO"));
    Q_ExcecoesUsuarioPedidos->SetKeyFields(QStringLiteral("ID_USUARIO_EXCECAO_HORARIO"));
    // The two DESC_ columns are TO_CHAR results with no column in the table, so empty flags keep
    // them out of the generated updates.
    Q_ExcecoesUsuarioPedidos->SetProviderFlags(QStringLiteral("DESC_HORARIO_INICIAL"), {});
    Q_ExcecoesUsuarioPedidos->SetProviderFlags(QStringLiteral("DESC_HORARIO_FINAL"), {});
    // Gives each new row its key from the sequence and its company from the parameter record as it
    // stands at that moment. Without a record the company stays null.
    Q_ExcecoesUsuarioPedidos->AfterInsert = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("ID_USUARIO_EXCECAO_HORARIO"))
            ->SetValue(servicos_.ProximoSequencial(QStringLiteral("MIRVO_VEN.SQ_USUARIO_EXCECAO_HORARIO")));
        TDataSet *reg = registro_();
        ds->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(reg ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant());
    };
    // The window's checks count only while the rule is on.
    Q_ExcecoesUsuarioPedidos->BeforePost = [this](TDataSet *ds) {
        // Asked at each post, so switching the rule takes effect from the next one. While it is
        // off, rows with missing or reversed hours are accepted.
        if (!regraLigada_())
            return;
        TField *ini = ds->FieldByName(kInicial);
        TField *fim = ds->FieldByName(kFinal);
        // Nulls are refused first, as the comparison below needs two real times.
        if (ini->IsNull())
            Recusa(QStringLiteral("Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi configurado, por favor verifique!"), mtWarning);
        if (fim->IsNull())
            Recusa(QStringLiteral("Foi ativado a regra de horário para digitação de pedidos, e o Horário Final não foi configurado, por favor verifique!"), mtWarning);
        const QTime a = ini->AsDateTime().time();
        const QTime b = fim->AsDateTime().time();
        // The window must lie within one day: 22:00 to 06:00 is refused here, because 06:00 is
        // before 22:00. Equal hours, such as 08:00 to 08:00, get their own message below.
        if (b < a)
            Recusa(QStringLiteral("Hora inicial não pode ser maior que hora final. Por favor verifique!"), mtError);
        if (b == a)
            Recusa(QStringLiteral("Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!"), mtError);
    };
    dsExcecoesUsuarioPedidos = new TDataSource(editor);
    dsExcecoesUsuarioPedidos->SetDataSet(Q_ExcecoesUsuarioPedidos);

    gbExcecoesHorario = new TGroupBox(editor, pagina);
    gbExcecoesHorario->SetName(QStringLiteral("gbExcecoesHorario"));
    gbExcecoesHorario->SetCaption(QStringLiteral("Exceções"));
    gbExcecoesHorario->SetBounds(8, topo, 560, 230);
    auto botao = [&](const char *nome, const QString &titulo, const QString &dica, int x) {
        auto *b = new TSpeedButton(editor, gbExcecoesHorario);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(titulo);
        b->SetHint(dica);
        b->SetBounds(x, 22, 80, 24);
        return b;
    };
    btIncluiExcecao = botao("btIncluiExcecao", QStringLiteral("Inclui"), QStringLiteral("Inclui Exceção"), 8);
    btIncluiExcecao->OnClick = [this](TObject *) { Inclui(); };
    btExcluiExcecao = botao("btExcluiExcecao", QStringLiteral("Exclui"), QStringLiteral("Exclui Exceção"), 92);
    btExcluiExcecao->OnClick = [this](TObject *) { Exclui(); };
    btAlteraExcecao = botao("btAlteraExcecao", QStringLiteral("Altera"), QStringLiteral("Altera Item"), 176);
    btAlteraExcecao->OnClick = [this](TObject *) { Altera(); };
    grdExcecoesHorario = new TDBGrid(editor, gbExcecoesHorario);
    grdExcecoesHorario->SetName(QStringLiteral("grdExcecoesHorario"));
    // Rows change only through the dialog, so its checks on user and hours can't be bypassed by
    // typing in the grid.
    grdExcecoesHorario->SetReadOnly(true);
    grdExcecoesHorario->SetDataSource(dsExcecoesUsuarioPedidos);
    grdExcecoesHorario->SetBounds(8, 52, 544, 170);
    grdExcecoesHorario->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 220);
    grdExcecoesHorario->AddColumn(QStringLiteral("DESC_HORARIO_INICIAL"), QStringLiteral("Hora Inicial"), 100);
    grdExcecoesHorario->AddColumn(QStringLiteral("DESC_HORARIO_FINAL"), QStringLiteral("Hora Final"), 100);
}

// Reads the list again for the record's current company. With no record or a null company the
// parameter is null, the comparison matches nothing and the grid opens empty.
void TExcecoesHorario::Abre()
{
    TDataSet *reg = registro_();
    const QVariant e = reg ? reg->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value() : QVariant();
    Q_ExcecoesUsuarioPedidos->Close();
    Q_ExcecoesUsuarioPedidos->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(e.isNull() ? QVariant() : QVariant(e.toDouble()));
    Q_ExcecoesUsuarioPedidos->Open();
}

void TExcecoesHorario::Habilita(bool ligado)
{
    // The casts give the braced list a single element type, without which the loop wouldn't
    // compile.
    for (TControl *c : {static_cast<TControl *>(btIncluiExcecao), static_cast<TControl *>(btExcluiExcecao),
                        static_cast<TControl *>(btAlteraExcecao), static_cast<TControl *>(grdExcecoesHorario)})
        c->SetEnabled(ligado);
}

// A parameter record still being inserted is saved first, before the new row takes its company
// from it in AfterInsert.
void TExcecoesHorario::Inclui()
{
    TDataSet *reg = registro_();
    if (reg && reg->State() == dsInsert)
        salvaNovo_();
    std::unique_ptr<TF_ParametrosVendaDetalheExcecoesHorario> d(
        new TF_ParametrosVendaDetalheExcecoesHorario(editor_, dsExcecoesUsuarioPedidos, servicos_));
    d->NovoRegistro(Q_ExcecoesUsuarioPedidos);
    // The dialog's user edit is bound to the query's data source, so the dialog is destroyed
    // before Abre closes and reopens that query. If an exception leaves earlier, the unique_ptr
    // still frees it, but the list isn't reread.
    d.reset();
    Abre();
}

void TExcecoesHorario::Altera()
{
    if (!Q_ExcecoesUsuarioPedidos->Active() || Q_ExcecoesUsuarioPedidos->IsEmpty())
        return;
    std::unique_ptr<TF_ParametrosVendaDetalheExcecoesHorario> d(
        new TF_ParametrosVendaDetalheExcecoesHorario(editor_, dsExcecoesUsuarioPedidos, servicos_));
    d->AlteraRegistro(Q_ExcecoesUsuarioPedidos);
    d.reset();
    // The grid's hour columns are texts computed by the database, so a changed time shows there
    // only after the query is read again.
    Abre();
}

void TExcecoesHorario::Exclui()
{
    // With the query closed or without rows there is no current row to delete. Active is tested
    // first, so IsEmpty is asked only of an open query.
    if (!Q_ExcecoesUsuarioPedidos->Active() || Q_ExcecoesUsuarioPedidos->IsEmpty())
        return;
    std::unique_ptr<TF_ParametrosVendaDetalheExcecoesHorario> d(
        new TF_ParametrosVendaDetalheExcecoesHorario(editor_, dsExcecoesUsuarioPedidos, servicos_));
    d->ExcluiRegistro(Q_ExcecoesUsuarioPedidos, true, mrYes);
    d.reset();
    Abre();
}
