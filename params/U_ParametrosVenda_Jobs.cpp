// The database jobs a parameter row switches on, as save rules between the row's own checks: the
// title reminder (always job 200001), order cancellation (P), punctuality (T), inactivity
// block (I), default block (D), largest accumulation (M) and largest exposure. Hours are
// fractions of a day; a job runs daily at its hour from tomorrow on.
#include "U_ParametrosVenda.h"

#include <U_Conversoes.h>
#include <U_Global_Library.h>
#include <U_MIRVO7.h>

#include <C_RegrasGravacao.h>

#include <core/exceptions.h>
#include <core/formatting.h>
#include <db/field.h>
#include <ui/dialogs.h>

#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <optional>

using regras::Passa;

namespace {

constexpr double kJobLembrete = 200001;

double Arredonda4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

TFDQuery *Consulta(const QStringList &sql)
{
    auto *q = new TFDQuery();
    q->SetConnection(ConexaoModulo());
    q->SetSQL(sql);
    return q;
}

bool JobExiste(double job)
{
    std::unique_ptr<TFDQuery> q(Consulta({QStringLiteral("SELECT JOB FROM DBA_JOBS WHERE JOB = :JOB")}));
    q->ParamByName(QStringLiteral("JOB"))->SetAsFloat(job);
    q->Open();
    return !q->IsEmpty();
}

double NovoNumeroJob()
{
    // Two saves must not take the same number: the numbering lock is held until the saving
    // transaction ends, by which time the new job is in DBA_JOBS.
    std::unique_ptr<TFDQuery> trava(Consulta({QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('numeracao de jobs'))")}));
    trava->Open();
    std::unique_ptr<TFDQuery> q(Consulta({QStringLiteral("SELECT COALESCE(MAX(JOB), 0) + 1 NOVO FROM DBA_JOBS")}));
    q->Open();
    return q->FieldByName(QStringLiteral("NOVO"))->AsFloat();
}

// Tomorrow at the hour, by the server's clock.
QDateTime ProximaExecucao(double hora)
{
    const QDate amanha = DataHoraServidor().date().addDays(1);
    return QDateTime(amanha, QTime(0, 0)).addSecs(qint64(std::llround(hora * 86400.0)));
}

QString Intervalo(double hora)
{
    return QStringLiteral("trunc(SYSDATE) + 1 +  ") + SubstituiTodos(FloatToStr(hora), QStringLiteral(","), QStringLiteral("."));
}

void ExecutaBloco(const QStringList &sql, const std::function<void(TFDQuery *)> &parametros)
{
    std::unique_ptr<TFDQuery> q(Consulta(sql));
    parametros(q.get());
    q->ExecSQL();
}

void CriaJob(const QString &pacote, double job, double hora, const QString &acao)
{
    ExecutaBloco({QStringLiteral("BEGIN"),
                  QStringLiteral("  PERFORM %1__CRIAR_JOB_%2(:JOB, :P_NEXTDATE, :P_INTERVAL, :P_WHAT);")
                      .arg(pacote == QLatin1String("EXPOSICAO") ? QStringLiteral("MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO")
                                                                 : QStringLiteral("MIRVO.PKG_NOTIFICACAO"),
                           pacote == QLatin1String("EXPOSICAO") ? QStringLiteral("MAIOR_EXPOSICAO")
                                                                : QStringLiteral("NOTIFICACAO")),
                  QStringLiteral("END;")},
                 [&](TFDQuery *q) {
                     q->ParamByName(QStringLiteral("JOB"))->SetAsFloat(job);
                     q->ParamByName(QStringLiteral("P_NEXTDATE"))->SetAsDateTime(ProximaExecucao(hora));
                     q->ParamByName(QStringLiteral("P_INTERVAL"))->SetAsString(Intervalo(hora));
                     q->ParamByName(QStringLiteral("P_WHAT"))->SetAsString(acao);
                 });
}

void RemoveJob(double job)
{
    ExecutaBloco({QStringLiteral("BEGIN"), QStringLiteral("  PERFORM MIRVO.PKG_NOTIFICACAO__DROP_JOB_NOTIFICACAO(:JOB);"),
                  QStringLiteral("END;")},
                 [&](TFDQuery *q) { q->ParamByName(QStringLiteral("JOB"))->SetAsFloat(job); });
}

QString AcaoEmpresa(const QString &empresa, const QString &acao)
{
    return QStringLiteral(" begin      mirvo.pkg_mirvo.Set_Empresa(") + empresa + QStringLiteral(" ) ;  ") + acao
           + QStringLiteral("    COMMIT;       ") + QStringLiteral(" end;             ");
}

// The routine the default-block job runs is typed by the user: only a routine name
// (SCHEMA.PACKAGE.ROUTINE) may become the job's action.
bool RotinaValida(const QString &rotina)
{
    static const QRegularExpression nome(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*){1,2}$"));
    return nome.match(rotina.trimmed()).hasMatch();
}

struct TipoJob {
    QChar letra;
    QString chave, hora, textoHora, numero;
    TFDQuery *propagacao;
    QString mensagemHora;   // empty: no check of a missing hour
    bool buscaPropria;      // the current job through this company's row only
};

}   // namespace

// ---- helpers shared by the job rules --------------------------------------------------------------

namespace {

class AgendaJobs {
public:
    explicit AgendaJobs(TF_ParametrosVenda *tela) : t(tela), m(tela->MainTable) {}
    TF_ParametrosVenda *t;
    TFDQuery *m;

    double N(const QString &c) const
    {
        TField *f = m->FindField(c);
        return f && !f->IsNull() ? f->AsFloat() : 0;
    }
    bool Nulo(const QString &c) const
    {
        TField *f = m->FindField(c);
        return !f || f->IsNull();
    }
    void Poe(const QString &c, const QVariant &v)
    {
        if (TField *f = m->FindField(c))
            f->SetValue(v);
    }
    bool Novo() const { return m->State() == dsInsert; }
    bool Editado() const { return m->State() == dsEdit; }
    QVariant Guardado(const QString &c) const
    {
        TField *f = m->FindField(c);
        return f ? f->OldValue() : QVariant();
    }
    double Empresa() const { return N(QStringLiteral("CODIGO_EMPRESA")); }
    QString EmpresaTexto() const { return FloatToStr(Empresa()); }

    // The hour typed as text goes to the hour column when it differs.
    void ConverteHora(const QString &hora, const QString &texto, bool exato)
    {
        TField *f = m->FindField(texto);
        const double nova = HoraParaFracaoDia(f ? f->AsString() : QString());
        const double atual = N(hora);
        const bool difere = exato ? (nova != atual || Nulo(hora)) : (Arredonda4(nova) != Arredonda4(atual) || Nulo(hora));
        if (difere)
            Poe(hora, nova);
    }

    struct Outro {
        double horario;
        QString texto;
    };
    std::optional<Outro> OutraEmpresa(QChar letra)
    {
        TFDQuery *q = t->Q_ValidaJob;
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(Empresa());
        q->ParamByName(QStringLiteral("TIPO"))->SetAsString(QString(letra));
        q->Open();
        std::optional<Outro> r;
        if (!q->IsEmpty())
            r = Outro{q->FieldByName(QStringLiteral("HORARIO_JOB"))->AsFloat(),
                      q->FieldByName(QStringLiteral("DESC_HR_EXECUCAO_CANCEL_PED"))->AsString()};
        q->Close();
        return r;
    }

    void Propaga(TFDQuery *q, const QString &hora, double valorHora, const QString &numero, double job)
    {
        q->ParamByName(hora)->SetAsFloat(valorHora);
        if (!numero.isEmpty())
            q->ParamByName(numero)->SetAsFloat(job);
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(Empresa());
        q->ExecSQL();
    }

    TResultadoRegra Lembrete();
    TResultadoRegra Modelo(const TipoJob &k, const QString &acao);
    TResultadoRegra MaiorExposicao();
    void AgendaMaiorExposicao();
};

TResultadoRegra AgendaJobs::Lembrete()
{
    const QString chave = QStringLiteral("NOTIFICAR_TITULO_VENCENDO");
    const QString hora = QStringLiteral("HORA_NOTIFICACAO_LEMBRETE_TIT");
    const bool ligado = N(chave) == 1;
    if (ligado)
        ConverteHora(hora, QStringLiteral("DESC_HORA_NOTIF_LEMBRETE_TIT"), true);
    // Switched on: the auto-text and the hour are required.
    if (ligado && N(QStringLiteral("ID_AUTO_TEXTO")) == 0)
        return regras::Aviso(QStringLiteral("É Necessário Informar o Auto Texto! Verifique a Aba Lembrete Vencimento."));
    if (ligado && N(hora) == 0)
        return regras::Aviso(QStringLiteral("É necessário informar o horário da notificação! Verifique a Aba Lembrete Vencimento."));
    // The job as it stands, and whether the hour moved.
    bool existe = JobExiste(kJobLembrete);
    const QVariant guardada = Guardado(hora);
    const bool horaMudou = Editado() && (guardada.isNull() || guardada.toDouble() != N(hora));
    // A new row or a moved hour goes to the other companies' rows as well.
    if (existe && ligado && (Novo() || horaMudou))
        Propaga(t->Q_AtualizaParametrosNotificacao, hora, N(hora), QString(), 0);
    // A moved hour: the job is made again.
    if (horaMudou && existe && ligado) {
        RemoveJob(kJobLembrete);
        existe = false;
    }
    // Switched on without a job: one is made; switched off: it goes unless another company still uses it.
    if (!existe && ligado) {
        CriaJob(QStringLiteral("NOTIFICACAO"), kJobLembrete, N(hora),
                QStringLiteral(" begin      MIRVO.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             "));
    } else if (existe && !ligado) {
        if (!OutraEmpresa(QLatin1Char('N')))
            RemoveJob(kJobLembrete);
    }
    return Passa();
}

TResultadoRegra AgendaJobs::Modelo(const TipoJob &k, const QString &acao)
{
    const bool ligado = N(k.chave) == 1;
    if (ligado)
        ConverteHora(k.hora, k.textoHora, false);
    // Switched on: the hour is required (for the jobs that say so).
    if (ligado && !k.mensagemHora.isEmpty() && N(k.hora) == 0)
        return regras::Aviso(k.mensagemHora);
    const double hora = N(k.hora);
    // The hour stored before.
    double anterior = 0;
    if (Editado() && !Guardado(k.hora).isNull())
        anterior = Guardado(k.hora).toDouble();
    // Another company's job of this kind at another hour: the user confirms moving it.
    const std::optional<Outro> outro = OutraEmpresa(k.letra);
    if (outro && Arredonda4(outro->horario) != Arredonda4(hora) && ligado) {
        const QString fim = k.letra == QLatin1Char('P')
                                ? QStringLiteral("  , desejá realmente alterar o horário do JOB?")
                                : QStringLiteral("  , deseja realmente alterar o horário do JOB?");
        if (MessageDlg(QStringLiteral("Atenção! Já existe um outro JOB cadastrado no horário: ") + outro->texto + fim,
                       mtConfirmation, mbYesNo) != mrYes)
            Abort();
        anterior = 0;
    }
    // The job the row (or any row) names now.
    double atual = 0;
    bool existe = false;
    {
        std::unique_ptr<TFDQuery> q(Consulta(
            k.buscaPropria
                ? QStringList{QStringLiteral("SELECT J.JOB FROM DBA_JOBS J"),
                              QStringLiteral(" WHERE J.JOB = (SELECT P.%1 FROM MIRVO_VEN.PARAMETROS P").arg(k.numero),
                              QStringLiteral("                 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)")}
                : QStringList{QStringLiteral("SELECT J.JOB FROM DBA_JOBS J"),
                              QStringLiteral(" WHERE J.JOB IN (SELECT P.%1 FROM MIRVO_VEN.PARAMETROS P)").arg(k.numero),
                              QStringLiteral(" ORDER BY J.JOB")}));
        if (k.buscaPropria)
            q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(Empresa());
        q->Open();
        if (!q->IsEmpty()) {
            existe = true;
            atual = q->Fields(0)->AsFloat();
        }
    }
    const bool horaMudou = Arredonda4(hora) != Arredonda4(anterior);
    // A new row or a moved hour goes to the other companies' rows as well.
    if (existe && ligado && (Novo() || (Editado() && horaMudou)))
        Propaga(k.propagacao, k.hora, hora, k.numero, atual);
    // A moved hour (inactivity: any change) drops the job so it is made again.
    if (Editado() && (horaMudou || k.letra == QLatin1Char('I')) && atual != 0 && ligado) {
        RemoveJob(atual);
        Poe(k.numero, QVariant());
        existe = false;
    }
    // The number the row keeps: the job's, or a fresh one.
    const double novoNumero = NovoNumeroJob();
    if (ligado)
        Poe(k.numero, existe ? atual : novoNumero);
    // Switched on without a job: one is made; switched off: the row's job goes unless another company uses it.
    const double numero = N(k.numero);
    if (numero != 0 && ligado) {
        if (!existe) {
            CriaJob(QStringLiteral("NOTIFICACAO"), novoNumero, hora, acao);
            Poe(k.numero, novoNumero);
        }
    } else if (!ligado && numero != 0 && !outro) {
        // A number whose job is already gone has nothing to drop.
        if (JobExiste(numero))
            RemoveJob(numero);
        Poe(k.numero, QVariant());
    }
    // Switched off: the row keeps no number.
    if (!ligado)
        Poe(k.numero, QVariant());
    return Passa();
}

TResultadoRegra AgendaJobs::MaiorExposicao()
{
    const QString numero = QStringLiteral("NUMERO_JOB_MAIOR_EXPOSICAO");
    const QString hora = QStringLiteral("HR_EXECUCAO_MAIOR_EXPOSICAO");
    if (N(QStringLiteral("PROCESSA_MAIOR_EXPOSICAO")) == 1) {
        ConverteHora(hora, QStringLiteral("DESC_HR_EXECUCAO_MEC"), false);
        if (N(hora) == 0)
            return regras::Aviso(QStringLiteral("É necessário informar o horário para o JOB de Maior Exposição Cliente! Verifique na aba \"Maior Acúmulo (CISP) / Maior Exposição Cliente\"."));
        AgendaMaiorExposicao();
        return Passa();
    }
    if (qint64(N(numero)) > 0) {
        std::unique_ptr<TFDQuery> q(Consulta({QStringLiteral("SELECT J.JOB FROM DBA_JOBS J"),
                                              QStringLiteral(" WHERE J.JOB = (SELECT P.NUMERO_JOB_MAIOR_EXPOSICAO"),
                                              QStringLiteral("                 FROM MIRVO_VEN.PARAMETROS P"),
                                              QStringLiteral("                WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)")}));
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(Empresa());
        q->Open();
        if (!q->IsEmpty()) {
            RemoveJob(q->Fields(0)->AsFloat());
            Poe(numero, QVariant());
            Poe(hora, QVariant());
        }
    }
    return Passa();
}

void AgendaJobs::AgendaMaiorExposicao()
{
    const QString numero = QStringLiteral("NUMERO_JOB_MAIOR_EXPOSICAO");
    const double hora = N(QStringLiteral("HR_EXECUCAO_MAIOR_EXPOSICAO"));
    // The job of the row goes first (its number goes into the statement as a whole number).
    const qint64 atual = qint64(N(numero));
    if (!Nulo(numero) && JobExiste(double(atual)))
        ExecutaBloco({QStringLiteral("BEGIN"),
                      QStringLiteral("  PERFORM MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO__DROP_JOB_MAIOR_EXPOSICAO(%1);").arg(atual),
                      QStringLiteral("END;")},
                     [](TFDQuery *) {});
    // Its number again, or a fresh one.
    const double job = !Nulo(numero) ? double(atual) : NovoNumeroJob();
    // The block the job runs, for this company.
    const QString acao = QStringLiteral(" begin         mirvo.set_nls_parameters;     mirvo.pkg_mirvo.Set_Empresa(") + EmpresaTexto()
                         + QStringLiteral(" ) ;  ")
                         + QStringLiteral("    mirvo_fin.pkg_cliente_acumulo_debito.calcula_maior_exposicao(0, SYSDATE-1); ")
                         + QStringLiteral("    COMMIT; ") + QStringLiteral(" end;      ");
    CriaJob(QStringLiteral("EXPOSICAO"), job, hora, acao);
    // The row keeps the number and shows the next run.
    Poe(numero, job);
    Poe(QStringLiteral("DESC_PROXIMA_EXEC_MEC"), ProximaExecucao(hora));
}

}   // namespace

TListaRegras TF_ParametrosVenda::RegrasJobsNotificacao()
{
    auto jobs = std::make_shared<AgendaJobs>(this);
    return {
        {QStringLiteral("JobLembreteDeVencimento"), [jobs] { return jobs->Lembrete(); }},
        {QStringLiteral("JobCancelamentoDePedidos"), [this, jobs] {
             return jobs->Modelo({QLatin1Char('P'), QStringLiteral("CANCELAR_AUT_PEDIDOS"), QStringLiteral("HR_EXECUCAO_JOB_CANCEL_PEDIDO"),
                           QStringLiteral("DESC_HR_EXECUCAO_CANCEL_PED"), QStringLiteral("NUMERO_JOB_CANCEL_PEDIDO"),
                           Q_AtualizaParametrosCancelamento,
                           QStringLiteral("É necessário informar o horário para o cancelamento dos pedidos! Verifique a Aba Pedido."), false},
                          QStringLiteral(" begin      MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             "));
         }},
    };
}

TListaRegras TF_ParametrosVenda::RegrasJobsCredito()
{
    auto jobs = std::make_shared<AgendaJobs>(this);
    // The default block runs the routine the editor names.
    auto rotina = [this] {
        if (F_ParametrosVendaDetalhe && F_ParametrosVendaDetalhe->FindComponent(QStringLiteral("edtRotinaInadimplencia")))
            return dynamic_cast<TControl *>(F_ParametrosVendaDetalhe->FindComponent(QStringLiteral("edtRotinaInadimplencia")))->Text();
        return MainTable->FieldByName(QStringLiteral("ROTINA_BLOQUEIO_INADIMPLENCIA"))->AsString();
    };
    return {
        {QStringLiteral("JobPontualidade"), [this, jobs] {
             return jobs->Modelo({QLatin1Char('T'), QStringLiteral("ATIVA_POLITICA_PONTUALIDADE"), QStringLiteral("HR_EXECUCAO_JOB_PONTUALIDADE"),
                           QStringLiteral("DESC_HR_EXECUCAO_PONTUALIDADE"), QStringLiteral("NUMERO_JOB_PONTUALIDADE"),
                           Q_AtualizaParametroPontualidade,
                           QStringLiteral("É necessário informar o horário para o JOB de Pontualidade! Verifique a Bloqueio / Desbloqueio."), false},
                          AcaoEmpresa(jobs->EmpresaTexto(), QStringLiteral("    mirvo_fin.pkg_historico_pontual_cliente.gerar_pontualidade_cliente; ")));
         }},
        {QStringLiteral("JobBloqueioPorInatividade"), [this, jobs] {
             return jobs->Modelo({QLatin1Char('I'), QStringLiteral("PROCESSA_BLOQUEIO_INATIVIDADE"), QStringLiteral("HORA_BLOQUEIO_INATIVIDADE"),
                           QStringLiteral("DESC_HR_EXECUCAO_INATIVIDADE"), QStringLiteral("NUMERO_JOB_INATIVIDADE"),
                           Q_AtualizaParametroInatividade, QString(), false},
                          AcaoEmpresa(jobs->EmpresaTexto(), QStringLiteral("    mirvo_fin.pkg_cliente.bloqueio_inatividade; ")));
         }},
        {QStringLiteral("RotinaDeBloqueioPorInadimplencia"), [jobs, rotina]() -> TResultadoRegra {
             if (jobs->N(QStringLiteral("PROCESSA_BLOQUEIO_AUTOMATICO")) == 1 && !RotinaValida(rotina()))
                 return regras::Aviso(QStringLiteral("A rotina de bloqueio por inadimplência deve ser o nome de uma rotina do banco de dados (ESQUEMA.PACOTE.ROTINA)."));
             return regras::Passa();
         }},
        {QStringLiteral("JobBloqueioPorInadimplencia"), [this, jobs, rotina] {
             return jobs->Modelo({QLatin1Char('D'), QStringLiteral("PROCESSA_BLOQUEIO_AUTOMATICO"), QStringLiteral("HORA_BLOQUEIO_INADIMPLENCIA"),
                           QStringLiteral("DESC_HR_EXECUCAO_INADIMPLE"), QStringLiteral("NUMERO_JOB_INADIMPLENCIA"),
                           Q_AtualizaParametroInadimplencia,
                           QStringLiteral("É necessário informar o horário para o JOB de Inadimplência! Verifique a Bloqueio / Desbloqueio."), true},
                          AcaoEmpresa(jobs->EmpresaTexto(), rotina().trimmed() + QStringLiteral(";")));
         }},
        {QStringLiteral("JobMaiorAcumulo"), [this, jobs] {
             return jobs->Modelo({QLatin1Char('M'), QStringLiteral("PROCESSA_MAIOR_ACUMULO"), QStringLiteral("HR_EXECUCAO_MAIOR_ACUMULO"),
                           QStringLiteral("DESC_HR_EXECUCAO_MAC"), QStringLiteral("NUMERO_JOB_MAIOR_ACUMULO"),
                           Q_AtualizaParametroMaiorAcumulo, QString(), false},
                          AcaoEmpresa(jobs->EmpresaTexto(), QStringLiteral("    MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(0, SYSDATE-1, SYSDATE-1); ")));
         }},
        {QStringLiteral("JobMaiorExposicao"), [jobs] { return jobs->MaiorExposicao(); }},
    };
}

void TF_ParametrosVenda::AgendaJobMaiorExposicao()
{
    AgendaJobs(this).AgendaMaiorExposicao();
}
