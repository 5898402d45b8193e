/*
 * Runs the registry check for one load list inside a modal form and leaves the outcome in public
 * fields. gerenciaConsultaClienteSefaz stores the list's number and shows the form when the list
 * needs checking; the first activation then starts ConsultaRomaneio, which walks the orders, asks
 * the owned F_SEFAZ where a lookup is needed, and writes the log, the block and the order's
 * situation row by row. The outcome fields are reset at the start of a run, so they are read after
 * the call returns. validarPedidosSemConsulta is a separate step that the caller takes afterwards.
 */
#include "U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "C_RegistroCliente.h"
#include "U_ExpedicaoLogin.h"
#include "registry_busy.h"
#include "registry_check.h"

#include <RotinasBanco.h>

#include <core/formatting.h>
#include <db/query.h>
#include <ui/dialogs.h>

#include <memory>

TF_ExpedicaoNovoConsultaClienteSefaz *F_ExpedicaoNovoConsultaClienteSefaz = nullptr;

namespace {

// Bridges the two colour types: registry::ActionFor gives a QColor, while the report's AddLine
// takes a TColor. The alpha part is dropped.
TColor corDe(const QColor &c)
{
    return RGBColor(c.red(), c.green(), c.blue());
}

}  // namespace

// Builds the fixed layout in code. Margins are 8 pixels: 8 + 531 leaves 8 of the 547 width, and
// the report's 78 + 167 leaves 8 of the 253 height, so a change to one size needs the others
// adjusted. The global pointer is overwritten here, so it names the screen created last.
TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(TComponent *AOwner)
    : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_ExpedicaoNovoConsultaClienteSefaz"));
    F_ExpedicaoNovoConsultaClienteSefaz = this;
    SetCaption(QStringLiteral("Consulta Cliente Sefaz"));
    SetBorderStyle(bsDialog);
    SetClientWidth(547);
    SetClientHeight(253);

    lblConsultandoRomaneio = Cria<TLabel>(this, this, QStringLiteral("lblConsultandoRomaneio"));
    lblConsultandoRomaneio->Font()->SetStyle(fsBold);
    lblConsultandoRomaneio->Font()->SetColor(clNavy);
    lblConsultandoRomaneio->SetAutoSize(false);
    lblConsultandoRomaneio->SetBounds(8, 40, 531, 16);

    barraProgressoConsulta =
        Cria<TProgressBar>(this, this, QStringLiteral("barraProgressoConsulta"));
    barraProgressoConsulta->SetBounds(8, 58, 531, 16);

    redtResultado = Cria<TRichEdit>(this, this, QStringLiteral("redtResultado"));
    redtResultado->SetReadOnly(true);
    // A wrapped line would break the fixed-width columns of the report.
    redtResultado->SetWordWrap(false);
    redtResultado->Font()->SetName(QStringLiteral("Lucida Console"));
    redtResultado->Font()->SetSize(8);
    {
        // The report's columns need a fixed-pitch font also where "Lucida Console" is missing.
        QFont fixo = redtResultado->font();
        fixo.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                          QStringLiteral("monospace")});
        fixo.setStyleHint(QFont::TypeWriter);
        fixo.setFixedPitch(true);
        redtResultado->setFont(fixo);
    }
    redtResultado->SetScrollBars(ssVertical);
    redtResultado->SetBounds(8, 78, 531, 167);

    F_SEFAZ = TComponent::Create<TF_SEFAZ>(this);

    // The check hangs on activation rather than on showing; FormShow has to clear consultou_
    // first, or a second showing of the same form would run nothing.
    OnActivate = Handler(&TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate);
}

// The comparison matters when a newer screen has taken over the global pointer: destroying the
// older one must leave that pointer alone.
TF_ExpedicaoNovoConsultaClienteSefaz::~TF_ExpedicaoNovoConsultaClienteSefaz()
{
    if (F_ExpedicaoNovoConsultaClienteSefaz == this)
        F_ExpedicaoNovoConsultaClienteSefaz = nullptr;
}

// Rearms the once-per-showing flag and empties the report, so one instance can serve several load
// lists in turn. The outcome fields are not touched here; ConsultaRomaneio resets them.
void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    consultou_ = false;
    LimpaResultado();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(TObject *)
{
    // Once per showing: activation after a message box closes must not start it again.
    if (consultou_)
        return;
    // Set before the run, not after it: the run processes messages, and an activation arriving in
    // the middle would otherwise start a second run inside the first.
    consultou_ = true;
    executaConsultaSefaz();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::LimpaResultado()
{
    barraProgressoConsulta->SetPosition(0);
    lblConsultandoRomaneio->SetCaption(QString());
    redtResultado->Clear();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaLinha(const QString &texto, TColor cor)
{
    redtResultado->AddLine(texto, cor, 0);
}

// Collects the codes for the caller's message, separated by a carriage return and with none before
// the first. A customer with two blocked rows is listed twice, because codes are not compared with
// those already there.
void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaBloqueado(const QString &codigoCliente)
{
    bloqueado = true;
    if (!sMsg.isEmpty())
        sMsg += QChar(13);
    sMsg += codigoCliente;
}

// The number is stored before ShowModal because FormActivate receives no load list and reads it
// back through executaConsultaSefaz. When no check is needed the form stays hidden and the fields
// are set to "nothing blocked, nothing pending", so the caller can read them the same way on both
// paths.
void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio)
{
    romaneioConsulta = romaneio;
    if (RomaneioExigeConsulta(romaneio)) {
        ShowModal();
    } else {
        bloqueado = false;
        qtdeNaoConsultado = 0;
    }
}

// Adds up the check flag of the categories of the list's orders, a null flag counting as 1. Flags
// 0, null and 0 give 1, so a single order that needs the check is enough to open the screen.
bool TF_ExpedicaoNovoConsultaClienteSefaz::RomaneioExigeConsulta(double romaneio)
{
    auto q = NovaConsulta(
        "/*PRG #9001*/\n"
        "SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) QTDE\n"
        "  FROM MIRVO_VEN.PEDIDO P\n"
        "  JOIN MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
        "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q->ParamByName(QStringLiteral("ROMANEIO"))->SetAsFloat(romaneio);
    q->Open();
    return q->Fields(0)->AsFloat() > 0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz()
{
    ConsultaRomaneio(romaneioConsulta);
}

// One statement serves both situation columns: type 1 writes SITUACAO_SEFAZ_EXPEDICAO, type 2
// writes SITUACAO_SEFAZ_REMESSA, and the column not addressed is assigned its own value. A type
// other than 1 or 2 therefore changes neither.
void TF_ExpedicaoNovoConsultaClienteSefaz::AtualizaSituacaoSefazPedido(double pedido,
                                                                       int tipoConsulta,
                                                                       QChar situacao)
{
    auto q = NovaConsulta(
        "/*PRG #9001*/\n"
        "UPDATE MIRVO_VEN.PEDIDO\n"
        "   SET SITUACAO_SEFAZ_EXPEDICAO = CASE WHEN :TIPO_CONSULTA = 1 THEN :SITUACAO\n"
        "                                       ELSE SITUACAO_SEFAZ_EXPEDICAO END,\n"
        "       SITUACAO_SEFAZ_REMESSA = CASE WHEN :TIPO_CONSULTA = 2 THEN :SITUACAO\n"
        "                                     ELSE SITUACAO_SEFAZ_REMESSA END\n"
        " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q->ParamByName(QStringLiteral("TIPO_CONSULTA"))->SetAsInteger(tipoConsulta);
    q->ParamByName(QStringLiteral("SITUACAO"))->SetAsString(QString(situacao));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(pedido);
    q->ExecSQL();
}

// Takes one of three paths for each row: a customer already blocked is reported without a lookup,
// one whose person type is not "J" is marked without a lookup, and the rest are asked for through
// F_SEFAZ. The block test comes first, so it applies whatever the person type.
void TF_ExpedicaoNovoConsultaClienteSefaz::ConsultaRomaneio(double romaneio)
{
    // Reset ahead of the empty-list return below, so a list without rows reports no block and no
    // pending lookup instead of the previous run's result.
    bloqueado = false;
    qtdeNaoConsultado = 0;
    sMsg.clear();
    // The report repaints while the check runs, but no click or key reaches any screen.
    TBloqueioEntrada bloqueio;

    // An order can give two rows: type 1 for its customer and type 2 for its remittance customer,
    // so order 10 may appear as (10, 1) and (10, 2). When the list's LOCAL_EXPEDICAO is 'M', only
    // orders marked 'L' are kept; a null there is read as a blank and keeps them all. RPAD pads or
    // cuts the name to 22 characters, which holds the report's columns in place.
    auto lista = NovaConsulta(
        "/*PRG #9001*/\n"
        "SELECT SEQUENCIAL_PEDIDO, TIPO_CONSULTA, CODIGO_EMPRESA, CODIGO_CLIENTE, CGC, UF,\n"
        "       NOME_FANTASIA, TIPO_PESSOA\n"
        "  FROM (SELECT P.SEQUENCIAL_PEDIDO, 1 TIPO_CONSULTA, P.CODIGO_EMPRESA, C.CODIGO_CLIENTE,\n"
        "               C.CGC, C.UF, RPAD(NVL(C.NOME_FANTAZIA, ' '), 22) NOME_FANTASIA, C.TIPO_PESSOA\n"
        "          FROM MIRVO_VEN.PEDIDO P\n"
        "          JOIN MIRVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
        "          JOIN MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
        "            ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "          JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
        "         WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
        "           AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1\n"
        "           AND (COALESCE(R.LOCAL_EXPEDICAO, ' ') <> 'M' OR P.LOCAL_EXPEDICAO = 'L')\n"
        "        UNION\n"
        "        SELECT P.SEQUENCIAL_PEDIDO, 2 TIPO_CONSULTA, P.CODIGO_EMPRESA, C.CODIGO_CLIENTE,\n"
        "               C.CGC, C.UF, RPAD(NVL(C.NOME_FANTAZIA, ' '), 22) NOME_FANTASIA, C.TIPO_PESSOA\n"
        "          FROM MIRVO_VEN.PEDIDO P\n"
        "          JOIN MIRVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
        "          JOIN MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
        "            ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "          JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE_REMESSA\n"
        "         WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
        "           AND NVL(CP.GERAR_NOTA_REMESSA, 0) = 1\n"
        "           AND P.CODIGO_CLIENTE_REMESSA IS NOT NULL\n"
        "           AND (COALESCE(R.LOCAL_EXPEDICAO, ' ') <> 'M' OR P.LOCAL_EXPEDICAO = 'L')) LISTA\n"
        " ORDER BY SEQUENCIAL_PEDIDO, TIPO_CONSULTA");
    lista->ParamByName(QStringLiteral("ROMANEIO"))->SetAsFloat(romaneio);
    lista->Open();
    if (lista->IsEmpty()) {
        AdicionaLinha(QString::fromUtf8(registry::NoOrdersText), clBlack);
        return;
    }

    barraProgressoConsulta->SetMin(0);
    // The bar counts rows, not orders: an order with a remittance customer moves it by two steps.
    barraProgressoConsulta->SetMax(lista->RecordCount());
    barraProgressoConsulta->SetPosition(0);
    lblConsultandoRomaneio->SetCaption(QStringLiteral("Consultando o Romaneio... ")
                                       + FloatToStr(romaneio));
    AdicionaLinha(registry::ReportRule(), clBlack);
    AdicionaLinha(registry::ReportHeading(), clBlack);
    AdicionaLinha(registry::ReportRule(), clBlack);
    // Lets the caption and heading paint before the first lookup, which may wait on the relay.
    TBloqueioEntrada::ProcessaMensagens();

    // The fields are looked up by name once; each pointer then gives the value of whichever row
    // the loop stands on.
    TField *fPedido = lista->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"));
    TField *fTipo = lista->FieldByName(QStringLiteral("TIPO_CONSULTA"));
    TField *fEmpresa = lista->FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    TField *fCliente = lista->FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    TField *fCgc = lista->FieldByName(QStringLiteral("CGC"));
    TField *fUf = lista->FieldByName(QStringLiteral("UF"));
    TField *fNome = lista->FieldByName(QStringLiteral("NOME_FANTASIA"));
    TField *fTipoPessoa = lista->FieldByName(QStringLiteral("TIPO_PESSOA"));

    for (lista->First(); !lista->Eof(); lista->Next()) {
        barraProgressoConsulta->StepBy(1);
        const double pedido = fPedido->AsFloat();
        const int tipo = fTipo->AsInteger();
        const double cliente = fCliente->AsFloat();
        const QString codigoCliente = fCliente->AsString();
        const QString inicio = registry::ReportLineStart(fPedido->AsString(), codigoCliente,
                                                         fNome->AsString());

        // An existing block counts towards the caller's outcome just like one found now, but no
        // lookup is made, no occurrence is written and the order's situation stays as it is.
        if (UltimoTipoBloqueio(cliente, MarcadorConsultaRomaneio) == QLatin1String("B")) {
            AdicionaBloqueado(codigoCliente);
            AdicionaLinha(inicio + QString::fromUtf8(registry::LineEndBlockedNotConsulted), clRed);
        } else if (fTipoPessoa->AsString() != QLatin1String("J")) {
            // No lookup is made and no occurrence is written; the order gets its situation
            // directly, and the line ends as it does for lookup result 0.
            AtualizaSituacaoSefazPedido(pedido, tipo, QLatin1Char('H'));
            AdicionaLinha(inicio + registry::ActionFor(0).lineEnd, clGreen);
        } else {
            // The try covers a single row: if the lookup or one of the writes throws, an error
            // line is added and the loop goes on with the next customer.
            try {
                const QString cgc = fCgc->AsString();
                // This call has to come before RespostaObtida and XMLCadastro are read, since both
                // describe the latest lookup of the shared F_SEFAZ object.
                const int resultado = F_SEFAZ->ConsultaCNPJ(fEmpresa->AsFloat(), cgc, fUf->AsString());
                // A lookup that obtained no answer at all is "not consulted", never exempt.
                const registry::OutcomeAction acao = registry::ActionFor(
                    registry::CheckOutcomeOf(resultado, F_SEFAZ->RespostaObtida()));
                const QString xml = F_SEFAZ->XMLCadastro.XML;

                // An occurrence is written for every lookup that returns, including one without an
                // answer; the file is attached only when there is XML to keep.
                TOcorrenciaCliente ocorrencia;
                ocorrencia.CodigoCliente = cliente;
                ocorrencia.TipoConsulta = QStringLiteral("Z");
                ocorrencia.Historico = acao.history;
                if (!xml.isEmpty()) {
                    ocorrencia.Arquivo = xml;
                    ocorrencia.NomeArquivo = registry::OccurrenceFileName(cgc, Now().date());
                }
                // The order is occurrence, block, then order situation. An exception in one skips
                // those after it, as well as the counters and the report line below.
                GravaOcorrenciaCliente(ocorrencia, MarcadorConsultaRomaneio);
                if (acao.writeBlock)
                    GravaBloqueioCliente(cliente, MarcadorConsultaRomaneio);
                AtualizaSituacaoSefazPedido(pedido, tipo, acao.situation);

                if (acao.blocked)
                    AdicionaBloqueado(codigoCliente);
                if (acao.notConsulted)
                    qtdeNaoConsultado += 1;
                AdicionaLinha(inicio + acao.lineEnd, corDe(acao.colour));
            } catch (const std::exception &) {
                AdicionaLinha(QString::fromUtf8(registry::LineErrorText), clRed);
            }
        }
        // Paints the new line and the bar before the next lookup starts; bloqueio still holds back
        // clicks and keys.
        TBloqueioEntrada::ProcessaMensagens();
    }
    AdicionaLinha(registry::ReportRule(), clBlack);
}

// Passes two gates: the session user's own employee row must carry "1", and then someone must log
// on. A missing row, a null or another value ends in a warning and Abort, which leaves by
// exception, so the caller sees false only when the logon form closes without a connection.
bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta()
{
    auto q = NovaConsulta(
        "SELECT COALESCE(TRIM(LIBERA_PEDIDO_SEM_SINTEGRA::TEXT), '0') LIBERA\n"
        "  FROM MIRVO_RH.FUNCIONARIO\n"
        " WHERE USERNAME = TRIM(SESSION_USER)");
    q->Open();
    const bool pode = !q->IsEmpty() && q->Fields(0)->AsString() == QLatin1String("1");
    // Releases the query before a dialog opens, so it is not held while the user takes time to
    // answer.
    q.reset();
    if (!pode) {
        MessageDlg(QStringLiteral("Usuário sem permissão para Liberar Romaneio"), mtWarning, mbOK);
        Abort();
    }

    TF_ExpedicaoLogin *login = TComponent::Create<TF_ExpedicaoLogin>(this);
    bool conectou = false;
    try {
        login->ShowModal();
        // Has to be read before Free destroys the form.
        conectou = login->Conectou;
    } catch (const std::exception &) {
        // Frees the logon form on the failure path too, then turns the error into an Abort so that
        // the caller's action stops.
        login->Free();
        Abort();
    }
    login->Free();
    return conectou;
}
