// The error dialog: every exception that escapes an event handler of a module screen (a silent
// abort excepted) ends here. It shows the text the database gives for the user
// (MIRVO.PKG_ERRO.MENSAGEM_ERRO) and keeps the raw text as technical information that the user
// can copy. Errors of the accounting posting ("CTB_ONLINE") list the recorded accounting
// inconsistencies instead, and clear them.
#pragma once

#include "C_Single_Form5.h"

#include <db/datasource.h>
#include <db/query.h>
#include <report/report_model.h>
#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <functional>
#include <memory>

class TDataSetRowSource;
class TcxGrid;
class TcxGridDBTableView;

class TF_Erro : public TForm {
public:
    explicit TF_Erro(TComponent *AOwner);

    TImage *Image1;
    TImage *Image2;
    TMemo *Memo1;
    TSpeedButton *SpeedButton1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Copiarinformaestcnicas1;
    TMenuItem *Fechar1;

    // The raw message of the last exception shown.
    QString sMensagemTecnica;

    // The module application's exception handler (installed by DBSync).
    virtual void Translate(TObject *Sender, const Exception &E);
    virtual void SpeedButton1Click(TObject *Sender);
    virtual void Copiarinformaestcnicas1Click(TObject *Sender);

    // The text the database gives for the user for a raw message; when that query fails (a lost
    // connection, an aborted transaction) the raw message itself.
    static QString MensagemUsuario(const QString &mensagemTecnica);
    // What "Copiar informações técnicas" puts on the clipboard.
    QString InformacoesTecnicas() const;

private:
    void TrataContabilizacao();
};

extern TF_Erro *F_Erro;

// The message table of database failures: the Portuguese text a user reads for a failure of
// the database or of the data layer (a repeated key, a value the column cannot hold, another
// user's lock, a lost connection ...), chosen by its SQLSTATE. Empty for any other exception:
// an application error raised by a package ("ORA-20nnn: text") and the system's own messages
// speak for themselves.
QString MensagemFalhaBanco(const Exception &E);

// An exception's text as a screen's own message shows it: the message table's for a database
// failure, the exception's own otherwise.
QString TextoExcecao(const Exception &E);

// The standard message of a module without the error dialog: a database failure shows its text
// from the message table with the raw message under "Detalhes"; anything else as it is.
void MostraExcecaoPadrao(TObject *Sender, const Exception &E);

// Lists the accounting inconsistencies recorded by a failed posting of this session.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponent *AOwner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    TQuery *Q_Inconsistencia;
    TDataSource *DS_Inconsistencia;
    TSpeedButton *B_Imprime;
    TcxGrid *cxGrid1;
    TcxGridDBTableView *cxGrid1DBTableView1;
    std::unique_ptr<TReport> Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(TObject *Sender) override;
    virtual void B_ImprimeClick(TObject *Sender);
    virtual void RelatorioBeforePrint(TReport &Report);


private:
    void MontaRelatorio();
    std::unique_ptr<TDataSetRowSource> linhas_;
    TReportLabel *lblEmpresa_ = nullptr;
    TReportLabel *lblPeriodo_ = nullptr;
};

extern TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia;

// Where reports go when a screen prints without a preview: the platform's default printer.
// Tests replace it (a PDF file) for their lifetime.
using TImpressaoDireta = std::function<void(const TReportDocument &document)>;
TImpressaoDireta &ImpressaoDireta();
