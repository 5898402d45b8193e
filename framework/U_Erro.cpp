/*
 * Turns an exception into the text a user reads, and lists the accounting inconsistencies of a
 * failed posting. Translate is the entry: a message with the accounting mark goes to
 * TrataContabilizacao, which records the rows, shows them in a printable form and clears them. For
 * other messages it asks the database first and, if the text comes back unchanged, the SQLSTATE
 * table in MensagemFalhaBanco, which TextoExcecao and MostraExcecaoPadrao also use without the
 * dialog. Translate leaves the raw text in sMensagemTecnica, where the copy command finds it. The
 * inconsistency form feeds its grid and its report from one query.
 */
#include "U_Erro.h"

#include "C_DataSetRowSource.h"
#include "C_DetailGrid5.h"
#include "C_TabelaColunas.h"
#include "RotinasBanco.h"

#include <core/formatting.h>
#include <core/variant.h>
#include <report/report_render.h>
#include <ui/application.h>
#include <ui/dbgrids.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyle>

TF_Erro *F_Erro = nullptr;
TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Looked for anywhere in the message, with case respected; a message that contains it never
// reaches the error dialog.
const QString MarcaContabilizacao = QStringLiteral("CTB_ONLINE");

QImage Fundo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, QColor(214, 222, 235));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(120, 132, 155));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so at 440 x 190
    // the frame is given as 439 x 189 and ends on column 439 and row 189, still inside the image.
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

QImage Icone()
{
    // The icon comes from the application's style; without an application object the icon is null
    // and the image comes out empty.
    const QIcon icon = qApp ? qApp->style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon();
    return icon.pixmap(32, 32).toImage();
}

}  // namespace

TImpressaoDireta &ImpressaoDireta()
{
    // Built on the first call and returned by reference, so assigning to the result redirects
    // every later print. The printer is created inside the function, at each print, and not kept
    // between reports.
    static TImpressaoDireta impressao = [](const TReportDocument &document) {
        QPrinter printer(QPrinter::HighResolution);
        printReport(document, printer);
    };
    return impressao;
}

// ---- the error dialog ----------------------------------------------------------------------

TF_Erro::TF_Erro(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Erro"));
    SetCaption(QStringLiteral("Mensagem"));
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 440, 190);

    Image1 = Cria<TImage>(this, this, QStringLiteral("Image1"));
    Image1->SetBounds(0, 0, 440, 190);
    // The picture is painted for exactly the form's size and is not redrawn here; a change to 440
    // x 190 has to be made in the form, the image and this call together.
    Image1->SetPicture(Fundo(440, 190));
    Image2 = Cria<TImage>(this, this, QStringLiteral("Image2"));
    Image2->SetBounds(14, 16, 32, 32);
    Image2->SetPicture(Icone());

    Memo1 = Cria<TMemo>(this, this, QStringLiteral("Memo1"));
    Memo1->SetBounds(60, 14, 366, 128);
    Memo1->SetReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->SetWordWrap(true);

    SpeedButton1 = Cria<TSpeedButton>(this, this, QStringLiteral("SpeedButton1"));
    SpeedButton1->SetCaption(QStringLiteral("&OK"));
    // Centred under the text: 182 + 76 / 2 = 220, half of the form's 440.
    SpeedButton1->SetBounds(182, 152, 76, 26);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->AddItem(QStringLiteral("Copiarinformaestcnicas1"),
                                                  QStringLiteral("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->AddItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                                  QStringLiteral("Enter"));
    Memo1->SetPopupMenu(PopupMenu1);

    SpeedButton1->OnClick = Handler(&TF_Erro::SpeedButton1Click);
    Fechar1->OnClick = Handler(&TF_Erro::SpeedButton1Click);
    Copiarinformaestcnicas1->OnClick = Handler(&TF_Erro::Copiarinformaestcnicas1Click);
}

// Returns the raw text both when the query fails and when the database has no other wording, and
// Translate relies on that equality to go on to the message table. The text travels as a bound
// parameter, so quotes inside it cannot break the statement.
QString TF_Erro::MensagemUsuario(const QString &mensagemTecnica)
{
    try {
        TQuery q;
        q.SetDatabaseName(NomeBancoDados);
        q.SetSQL({QStringLiteral("select MIRVO.pkg_erro__mensagem_erro(:1) mensagem from dual")});
        q.ParamByName(QStringLiteral("1"))->SetAsString(mensagemTecnica);
        q.Open();
        return q.Fields(0)->AsString();
    } catch (const std::exception &) {
        // The database cannot answer (the connection is gone, the session is in trouble): the
        // user still gets the message instead of an empty dialog.
        return mensagemTecnica;
    }
}

void TF_Erro::Translate(TObject *, const Exception &E)
{
    if (E.Message.contains(MarcaContabilizacao)) {
        TrataContabilizacao();
        return;
    }
    // A lost connection's text is already the user's: the technical copy keeps the server's.
    const auto *perdida = dynamic_cast<const EConnectionLost *>(&E);
    sMensagemTecnica = perdida ? perdida->ServerMessage : E.Message;
    // The lookup uses the technical text, so for a lost connection the database is asked about the
    // server's words and not about the text already in E.Message.
    QString texto = MensagemUsuario(sMensagemTecnica);
    // What the database left as it was is a failure of its own, in its own words: the message
    // table gives the user's text; the raw one stays the technical information.
    if (texto == sMensagemTecnica) {
        // An empty answer means that the table has nothing to add, as for a package's own refusal,
        // and the text from the lookup stays.
        const QString tabela = MensagemFalhaBanco(E);
        if (!tabela.isEmpty())
            texto = tabela;
    }
    Memo1->SetText(texto);
    ShowModal();
}

namespace {

struct MensagemFalha {
    // Compared as a prefix of the exception's code: five characters match one code, two characters
    // match a whole class.
    const char *estado;   // a SQLSTATE, or its two-character class
    const char *texto;
};

// First match wins: whole codes before their classes.
const MensagemFalha TabelaMensagensFalha[] = {
    {"23505", "Já existe um registro com estes dados. Nada foi gravado."},
    {"23502", "Um campo obrigatório não foi preenchido. Nada foi gravado."},
    {"23514", "Um dos valores informados não é permitido. Nada foi gravado."},
    {"23P01", "Os dados informados conflitam com outro registro. Nada foi gravado."},
    {"23", "Os dados informados não respeitam as regras do cadastro. Nada foi gravado."},
    {"22003", "Um valor numérico está fora dos limites do campo. Nada foi gravado."},
    {"22001", "Um texto é maior do que o campo permite. Nada foi gravado."},
    {"22007", "Data ou hora inválida."},
    {"22008", "Data ou hora fora dos limites aceitos."},
    {"22012", "Divisão por zero ao calcular um valor."},
    {"22023", "Valor numérico inválido."},
    {"22P02", "Valor inválido: o texto informado não corresponde ao tipo do campo."},
    {"22", "Valor inválido para o campo."},
    {"40001", "A operação conflitou com a de outro usuário e foi desfeita. Tente novamente."},
    {"40P01", "A operação conflitou com a de outro usuário e foi desfeita. Tente novamente."},
    {"40", "A operação foi desfeita pelo banco de dados. Tente novamente."},
    {"55P03", "O registro está em uso por outro usuário. Tente novamente em instantes."},
    {"57014", "A operação demorou demais e foi cancelada. Tente novamente."},
    {"57", "A conexão com o banco de dados foi interrompida. Entre no sistema novamente."},
    {"08", "Sem conexão com o banco de dados. Entre no sistema novamente."},
    {"42501", "Usuário sem permissão para esta operação no banco de dados."},
    {"25P02", "A operação foi interrompida por um erro anterior e desfeita. Tente novamente."},
    {"53", "O banco de dados está sem recursos para esta operação. Tente novamente mais tarde."},
};

const QString FalhaBancoGenerica = QStringLiteral(
    "Erro no banco de dados. A operação não foi concluída; as informações técnicas trazem o motivo.");

}   // namespace

// The cases run from the particular to the general, and their order matters: package refusals and
// failed updates are taken out before the code is looked at, and 23503 before the table. An empty
// result tells the callers to show E.Message itself, so it must stay reserved for exceptions
// without a text here.
QString MensagemFalhaBanco(const Exception &E)
{
    const auto *falha = dynamic_cast<const EDatabaseError *>(&E);
    if (!falha)
        return QString();
    const QString &estado = falha->SqlState;
    // A package's own refusal (raise_application_error) carries its text for the user.
    if (estado == QLatin1String("P0001") || E.Message.contains(QLatin1String("ORA-20")))
        return QString();
    // A write that found its row changed or gone: the editors' own words.
    if (dynamic_cast<const EUpdateFailed *>(&E))
        return MensagemRegistroAlterado;
    if (estado.isEmpty()) {
        // The data layer's own failures.
        static const QRegularExpression obrigatorio(QStringLiteral("Field '(.*)' must have a value"));
        // The group takes the field name between the quotes: "Field 'NOME' must have a value"
        // becomes: O campo "NOME" deve ser preenchido. Other messages without a SQLSTATE get the
        // general text.
        const QRegularExpressionMatch m = obrigatorio.match(E.Message);
        if (m.hasMatch())
            return QStringLiteral("O campo \"%1\" deve ser preenchido.").arg(m.captured(1));
        return FalhaBancoGenerica;
    }
    // One code covers two situations, told apart by how the server's English message begins: the
    // row is still referred to by others, or it refers to one that is not there. It has to come
    // before the loop, where the "23" row would catch it with a vaguer text.
    if (estado == QLatin1String("23503"))
        return E.Message.startsWith(QLatin1String("update or delete"))
                   ? QStringLiteral("Este registro é usado por outros cadastros e não pode ser excluído nem alterado.")
                   : QStringLiteral("O registro se refere a um cadastro que não existe. Nada foi gravado.");
    // For 22001 the loop stops at its own row; 22019 has none and falls to the "22" row; 42P01
    // matches neither a code nor a class and leaves the loop for the general text. A class row
    // placed above its codes would hide them.
    for (const MensagemFalha &m : TabelaMensagensFalha)
        if (estado.startsWith(QLatin1String(m.estado)))
            return QString::fromUtf8(m.texto);
    return FalhaBancoGenerica;
}

QString TextoExcecao(const Exception &E)
{
    const QString texto = MensagemFalhaBanco(E);
    return texto.isEmpty() ? E.Message : texto;
}

// Only a database failure with a text from the table is shown with a replacement text; for the
// rest the exception is passed on alone.
void MostraExcecaoPadrao(TObject *, const Exception &E)
{
    const QString texto = MensagemFalhaBanco(E);
    if (texto.isEmpty())
        Application->ShowException(E);
    else
        Application->ShowException(E, texto);
}

// The order is fixed: record, show, free the form, clear. ShowModal returns only after the window
// is closed, so the rows are still there while the user reads or prints them.
void TF_Erro::TrataContabilizacao()
{
    auto executa = [](const QString &bloco) {
        TQuery q;
        q.SetDatabaseName(NomeBancoDados);
        q.SetSQL({bloco});
        q.ExecSQL();
    };
    // The view shows only this session's rows, so only they are deleted.
    auto zera = [&] {
        executa(QStringLiteral(
            "BEGIN PERFORM MIRVO_FIS.PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA(); "
            "DELETE FROM MIRVO_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"));
    };
    auto libera = [] {
        if (F_ProcessarContabilizacaoInconsistencia)
            F_ProcessarContabilizacaoInconsistencia->Free();
    };
    // A failure to record them leaves here with nothing cleared: the posting's list is kept.
    executa(QStringLiteral(
        "BEGIN PERFORM MIRVO_FIS.PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA(); END;"));
    // From here on the rows are recorded, so a failure to create the form, open the query or show
    // the list still frees the form and clears the rows before the exception goes on to the
    // caller.
    try {
        Application->CreateForm(&F_ProcessarContabilizacaoInconsistencia);
        TQuery *q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        // Closed first so that Open runs the query again and sees the rows recorded just above.
        q->Close();
        q->Open();
        // With no rows no window appears, but the form is freed and the clearing runs all the
        // same.
        if (!q->IsEmpty())
            F_ProcessarContabilizacaoInconsistencia->ShowModal();
    } catch (...) {
        libera();
        zera();
        throw;
    }
    libera();
    zera();
}

// Serves both the OK button and the menu's Fechar item; the modal result is what ends the
// ShowModal in Translate.
void TF_Erro::SpeedButton1Click(TObject *)
{
    SetModalResult(mrOk);
}

// The shown text is read back from the memo and the raw one from sMensagemTecnica, so the result
// belongs to the last message shown. Lines end in CR LF, the last one too.
QString TF_Erro::InformacoesTecnicas() const
{
    const QStringList linhas{
        QStringLiteral("****** Mensagem Exibida ******"),
        Memo1->Text(),
        QString(),
        QStringLiteral("****** Mensagem Técnica ******"),
        sMensagemTecnica,
    };
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TF_Erro::Copiarinformaestcnicas1Click(TObject *)
{
    SetClipboardText(InformacoesTecnicas());
}

// ---- accounting inconsistencies ------------------------------------------------------------

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(TComponent *AOwner)
    : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 780, 420);

    // Datasets are children of the form's window: they go after the grid that shows them.
    Q_Inconsistencia = ConsultaDaTela(this, QStringLiteral("Q_Inconsistencia"));
    // I.* brings the whole DESCRICAO_ERRO for the report, while DESCRICAO, cut to 250 characters,
    // is what the grid shows. The query is not opened here but in TrataContabilizacao, once the
    // rows exist.
    Q_Inconsistencia->SetSQL({
        QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO"),
        QStringLiteral("FROM MIRVO_FIS.INCONSISTENCIA_CONTABILIZACAO I"),
        QStringLiteral("ORDER BY I.DATA, I.ESPECIE"),
    });
    DS_Inconsistencia = new TDataSource(this);
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    B_Imprime = CriaBotao(this, ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir as inconsistências"));
    // The exit button stays the last one of the bar.
    B_Sair->SetParent(nullptr);
    B_Sair->SetParent(ToolBar1);
    B_Imprime->OnClick = Handler(&TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    cxGrid1 = Cria<TcxGrid>(this, this, QStringLiteral("cxGrid1"));
    cxGrid1->SetAlign(alClient);
    cxGrid1DBTableView1 = new TcxGridDBTableView(this, cxGrid1);
    cxGrid1DBTableView1->SetName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSource(DS_Inconsistencia);
    cxGrid1DBTableView1->SetEditing(false);
    CriaColunas(cxGrid1DBTableView1, {
        {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 60},
        {"cxGrid1DBTableView1DATA", "DATA", "Data", 0},   // as wide as its date and time
        {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 100},
        {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 90},
        {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 100},
        {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 300},
    });
    cxGrid1->SetShowFooter(true);
    // The count stands under the first column, CODIGO_EMPRESA; another column put first would take
    // it over.
    cxGrid1->AddFooterItem(cxGrid1->Columns(0), skCount, QStringLiteral("Total:,0"));

    // Comes after the query is created, because the report's row source is built on it.
    MontaRelatorio();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The report holds a plain pointer to the row source, so it must go first. Left to the
    // compiler the order would be the reverse, since linhas_ is declared after Relatorio. Both
    // also go before the base class takes down the query they read.
    Relatorio.reset();
    linhas_.reset();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // With no current company the number falls back to 0.
    sEmpresaContabil = NomeEmpresa(VarToFloatDef(EmpresaAtual(), 0));
    // The day is the database server's, not the workstation's, and it stands at both ends of the
    // period.
    const QString hoje = DateToStr(DataHoraServidor().date());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

// Builds the layout once, in the constructor; printing later only fills in the two header values
// and reads the rows.
void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio()
{
    Relatorio = std::make_unique<TReport>();
    TReport &r = *Relatorio;
    r.title = QStringLiteral("Relação Inconsistências Contabilização");
    linhas_ = std::make_unique<TDataSetRowSource>(Q_Inconsistencia);
    r.setDataSource(linhas_.get());
    // The callback keeps a pointer to this form, which is valid because the form owns the report.
    r.beforePrint = [this](TReport &report) { RelatorioBeforePrint(report); };

    TReportBand *cab = r.pageHeader();
    cab->height = 190;
    auto *titulo = cab->addLabel(QStringLiteral("ppLabelTitulo"), 0, 0, r.contentWidth(), 60,
                                 QStringLiteral("Relação Inconsistências Contabilização"));
    titulo->alignment = Qt::AlignHCenter;
    titulo->font.bold = true;
    titulo->font.size = 12;
    cab->addLabel(QStringLiteral("ppLabelEmpresa"), 0, 80, 200, 45, QStringLiteral("Empresa:"));
    lblEmpresa_ = cab->addLabel(QStringLiteral("ppLabelEmpresaValor"), 210, 80, 1600, 45, QString());
    cab->addLabel(QStringLiteral("ppLabelPeriodo"), 0, 130, 200, 45, QStringLiteral("Período:"));
    lblPeriodo_ = cab->addLabel(QStringLiteral("ppLabelPeriodoValor"), 210, 130, 1000, 45, QString());

    struct Coluna {
        const char *titulo;
        const char *campo;
        int left, width;
        Qt::Alignment alinhamento;
    };
    // Each column starts 10 to 20 units after the previous one ends: Empresa ends at 150 and
    // Espécie starts at 170. Descrição takes what is left of the page, so a content width of 1900
    // would give it 740.
    const Coluna colunas[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 150, Qt::AlignRight},
        {"Espécie", "ESPECIE", 170, 250, Qt::AlignLeft},
        {"Data", "DATA", 430, 200, Qt::AlignLeft},
        {"Chave", "CHAVE", 640, 250, Qt::AlignLeft},
        {"Documento", "DOCUMENTO", 900, 250, Qt::AlignLeft},
        {"Descrição", "DESCRICAO_ERRO", 1160, r.contentWidth() - 1160, Qt::AlignLeft},
    };
    TReportBand *colunasCab = r.columnHeader();
    colunasCab->height = 60;
    TReportBand *detalhe = r.detail();
    detalhe->height = 45;
    // Title and value take left edge, width and alignment from the same entry, which keeps them in
    // line; a new column needs only a new entry.
    for (const Coluna &c : colunas) {
        auto *l = colunasCab->addLabel(QStringLiteral("ppLabel") + QLatin1String(c.campo), c.left, 5,
                                       c.width, 45, QString::fromUtf8(c.titulo));
        l->font.bold = true;
        l->alignment = c.alinhamento;
        auto *t = detalhe->addDBText(QStringLiteral("ppDB") + QLatin1String(c.campo), c.left, 0,
                                     c.width, 45, QLatin1String(c.campo));
        t->alignment = c.alinhamento;
        if (QLatin1String(c.campo) == QLatin1String("DATA"))
            t->displayFormat = QStringLiteral("dd/mm/yyyy");
        if (QLatin1String(c.campo) == QLatin1String("DESCRICAO_ERRO"))
            t->wordWrap = true;   // the whole description, as a memo
    }
    // The titles end at 5 + 45 = 50, so the line at 52, 6 high, fits below them within the band's
    // 60.
    colunasCab->addShape(QStringLiteral("ppLine1"), 0, 52, r.contentWidth(), 6,
                         TReportShape::HorizontalLine);

    TReportBand *rodape = r.pageFooter();
    rodape->height = 60;
    rodape->addShape(QStringLiteral("ppLine2"), 0, 0, r.contentWidth(), 6, TReportShape::HorizontalLine);
    rodape->addLabel(QStringLiteral("ppLabelSistema"), 0, 12, 800, 45,
                     QStringLiteral("Mirvo - Sistemas Corporativos - RB"));
    rodape->addSysData(QStringLiteral("ppSystemEmissao"), 820, 12, 600, 45,
                       TReportSysData::DateTime, QStringLiteral("Emissão: "));
    // Placed from the right edge inwards. The issue date ends at 820 + 600 = 1420, so the content
    // must be at least 1720 wide for the two not to overlap.
    auto *pagina = rodape->addSysData(QStringLiteral("ppSystemPagina"), r.contentWidth() - 300, 12,
                                      300, 45, TReportSysData::PageNumber, QStringLiteral("Pag.: "));
    pagina->alignment = Qt::AlignRight;
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TReport &)
{
    // The labels were created empty in the constructor, before FormCreate set the two strings, so
    // their values are copied only now.
    lblEmpresa_->caption = sEmpresaContabil;
    lblPeriodo_->caption = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject *)
{
    // The whole report is laid out first; the finished document then goes to whatever function
    // ImpressaoDireta holds at that moment.
    const TReportDocument documento = Relatorio->prepare();
    ImpressaoDireta()(documento);
}
