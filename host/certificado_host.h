// The host's side of certificate and guide printing: its two certificate forms (the shared form
// declarations, filled from the ERP's tables), the print entries of orderdesk by printer object,
// and one print run: choose the orders, fill key 0 of MIRVO.CLAUSULA_IN, open the job on the right
// printer object, call the module's entry by name, then output the job or drop it.
#pragma once

#include <U_CertificadoInspecao.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TApplication;
class TDatabase;

namespace host {

// Which form and printer object a print entry writes on.
enum class ImpressoraCertificado { RDprint1, RDprint2, Avulsa };

struct EntradaImpressao {
    const char *exportacao;   // exact exported name
    const char *descricao;    // what the host lists
    ImpressoraCertificado impressora;
};

// Every print entry the host knows, certificates first.
const std::vector<EntradaImpressao> &EntradasImpressao();
const EntradaImpressao *EntradaImpressaoPorNome(const QString &exportacao);

// The certificate form of the host: the datasets of one load list, the design defaults of its
// controls and printer objects, and the fields the prints expect set before each call.
class THostCertificadoInspecao : public TF_CertificadoInspecao {
public:
    explicit THostCertificadoInspecao(TComponent *AOwner);

    // Opens Q_Pedidos on the load list's orders, lists under key 0 the orders given (every order
    // of the load list when none is given), and opens Q_Relatorio, Q_Empresa,
    // Q_Verifica_Imprime_Dados and Q_SIF for them. The number of orders listed.
    int PreparaDocumento(int romaneio, const std::vector<int> &pedidos, int empresa);
    // Before each call of an entry: the printer geometry back to the design (widened so that
    // every cell the layouts address fits), the form's print state cleared and the caller's
    // fields set.
    void PreparaChamada(int numeroDocumento);

    static QString SqlRelatorio();
};

class THostCertificadoInspecaoAvulsa : public TF_CertificadoInspecaoAvulsa {
public:
    explicit THostCertificadoInspecaoAvulsa(TComponent *AOwner);
    // Opens the typed items and the issuing company.
    void PreparaDocumento(int empresa);
    void PreparaChamada();
};

// Printer geometry the host gives its printer objects: the design's lines, pitch and spacing,
// with the widths widened to the columns the layouts address.
void GeometriaRDprint1(TRDprint *printer);
void GeometriaRDprint2(TRDprint *printer);

// What the user fills in on the host's print form before printing: the fields the entries read.
// An empty text leaves the form's design value (no series, no copies, temperature "0 GRAUS").
struct CamposImpressao {
    QString serie;
    QString vias;
    QString horaLacre;        // "HH:MM" as the form shows it
    QString graus;
    QString unidadeGraus;
    QString notas;
    QString consignatario;
    QString destino;
    QString remetente;
    QString embarcador;
    QString sif;
    QString observacaoGeral;
    QString memo;             // "Observações Corpo"
    QString dataEmissao;      // "dd/MM/yyyy"

    // Sets one field by its name on the command line (serie, vias, hora-lacre, graus, unidade,
    // notas, consignatario, destino, remetente, embarcador, sif, obs-geral, memo, data-emissao);
    // false for a name it does not know or a value the field cannot take.
    bool Define(const QString &nome, const QString &valor);
    void Aplica(TF_CertificadoInspecao &form) const;
    void Aplica(TF_CertificadoInspecaoAvulsa &form) const;
};

// The result of one print run.
struct ResultadoImpressaoHost {
    enum Situacao { Impressa, Interrompida, Falhou, NaoExecutada } situacao = NaoExecutada;
    QString mensagem;      // the host's own failure (no entry, no orders, a query of the host)
    int paginas = 0;       // pages output (0 when the job was dropped)
};

// The host's platform objects for printing: its application object and its database "Data_Base"
// on the host's own session. Created once, on the first print.
class AmbienteImpressao {
public:
    explicit AmbienteImpressao(void *conexao);
    ~AmbienteImpressao();

    // symbol: resolves an exported name of orderdesk (nullptr when absent).
    ResultadoImpressaoHost Imprime(const std::function<void *(const char *)> &symbol,
                                   const QString &exportacao, int romaneio,
                                   const std::vector<int> &pedidos, int empresa, bool preview,
                                   const CamposImpressao &campos = {});

private:
    TApplication *aplicacao_ = nullptr;
    std::unique_ptr<TDatabase> banco_;
};

}  // namespace host
