// The REST integration connector: performs one JSON-over-HTTP call of an integration configured
// in MIRVO_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO and records it in MIRVO_MAT.INTEGRACAO_LOG.
// It knows nothing of any particular service. It logs on by itself, with the server, user and
// password of the module's database "Data_Base", so its writes commit on their own, apart from
// the host's session.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

class TDatabase;
class TQuery;

enum TAutenticacao { BASIC, OAUTH2 };

// Bounds of every outside call and of the connector's own database work. The original set
// none; a hung service or a row locked by the host's session must not freeze the screen.
struct TIntegracaoLimites {
    int connectTimeoutMs = 10000;   // TCP and TLS connection to the service
    int requestTimeoutMs = 30000;   // the whole call
    int lockTimeoutMs = 10000;      // waiting for a row lock on the connector's connection
    int dbConnectTimeoutSec = 10;   // the connector's logon
    QString caFile;                 // extra trusted certificates (PEM); empty: system store

    static TIntegracaoLimites &Atual();   // module-wide values
};

class TTervalioCheckoutConn {
public:
    TTervalioCheckoutConn();
    ~TTervalioCheckoutConn();   // closes the connection
    TTervalioCheckoutConn(const TTervalioCheckoutConn &) = delete;
    TTervalioCheckoutConn &operator=(const TTervalioCheckoutConn &) = delete;

    // One call. AOperacao and AMetodoLog: "I" POST, "U" PUT, "G" GET, "D" DELETE, other PATCH
    // (first character). Returns "OK" or the error answer; never throws.
    QString RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico,
                        const QString &ARecurso, const QString &Aid_integracao,
                        const nlohmann::ordered_json &AJson, const QString &AParametro,
                        int &AStatusCode, QString &AJsonRetorno, const QString &AMetodoLog,
                        TAutenticacao AAutenticacao, bool AVerificaVigencia, bool ADataVigente);

    bool RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso);
    QString RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso);
    static QString RetornaJsonErro(const QString &AMensagem);
    static QString MontaJsonPedidoExpirado();
    void RegistraLogIntegracao(const QString &AIdAPI, const QString &ARecurso,
                               const QString &AMetodoLog, int AStatusCode, const QString &AChave,
                               const QString &AJsonEnvio, const QString &AJsonRetorno);
    double RetornaSequencial(const QString &ASequence);

    // The connection, opened on first use (before- and after-connect steps included).
    TDatabase *FDConnection() const { return FDConnection_.get(); }
    void Conecta();
    void FDConnectionBeforeConnect(TDatabase *database);
    void FDConnectionAfterConnect(TDatabase *database);

    // The endpoint row (id_integracao_api, nome, url, usuario, senha, token, validade_token).
    TQuery *TDadosAPI() const { return TDadosAPI_.get(); }
    void AbreDadosAPI(const QString &AIdAPI);

    // Helpers shared with the payment-link client.
    static QString NomeMetodoLog(const QString &ALetra);    // "INCLUSÃO", "ALTERAÇÃO", ...
    static QString DataHoraLocalTexto(const QDateTime &AData);   // the module's date-time text
    // The token and passwords this connector holds (to mask wherever a text quotes them).
    QStringList SegredosConhecidos() const;

private:
    std::unique_ptr<TDatabase> FDConnection_;
    std::unique_ptr<TQuery> TDadosAPI_;
    std::unique_ptr<TQuery> TIntegracaoRecurso_;
    std::unique_ptr<TQuery> TIntegracaoLog_;
};

// A JSON text fit for a log: the values of members that hold credentials, tokens or card data
// are masked; everything else is kept as it stands. Also works on texts that are not JSON.
QString MascaraDadosSensiveis(const QString &AJson);
// The text with every occurrence of the given secrets (of at least 4 characters) masked.
QString OcultaSegredos(const QString &ATexto, const QStringList &ASegredos);

// ISO 8601 text of the service (with "Z", an offset or none, which counts as UTC) as local
// date-time; an invalid QDateTime when the text is not such a date.
QDateTime DataUtcParaLocal(const QString &AIso);
// The instant written in UTC, ISO 8601 with milliseconds and "Z".
QString DataIsoUtc(const QDateTime &AData);
