// Registry answers as the electronic-invoice manager relays them (retConsCad), for the fake
// relay server of the tests.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace relaytest {

// A port of 127.0.0.1 that was free a moment ago and on which nothing listens.
inline int closedPort()
{
    // Binding to port 0 lets the system choose a free port and getsockname reads the choice back.
    // Closing the socket then frees it, so a later connection finds no listener. If either call
    // fails, 0 is returned.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Values are pasted into the XML as they stand, so they must already be encoded, as with "&amp;"
// in the names. Setting ender to false drops the whole address block.
struct Registration {
    std::string cSit = "1";
    std::string ie = "103456789";
    std::string cnpj = "11444777000161";
    std::string uf = "GO";
    std::string xNome = "ACOUGUE BOI &amp; CIA LTDA";
    std::string xFant = "BOI &amp; CIA";
    bool ender = true;
    std::string xLgr = "RUA 7";
    std::string nro = "100";
    std::string xCpl;
    std::string xBairro = "SET&Atilde;O OESTE";
    std::string cMun = "5208707";
    std::string xMun = "GOIANIA";
    std::string cep = "74000000";
};

inline std::string infCad(const Registration &r)
{
    std::string s = "<infCad><IE>" + r.ie + "</IE><CNPJ>" + r.cnpj + "</CNPJ><UF>" + r.uf
                  + "</UF><cSit>" + r.cSit + "</cSit><indCredNFe>1</indCredNFe>"
                  + "<indCredCTe>4</indCredCTe><xNome>" + r.xNome + "</xNome><xFant>" + r.xFant
                  + "</xFant><xRegApur>NORMAL - REGIME PERIODICO DE APURACAO</xRegApur>"
                  + "<CNAE>4722901</CNAE><dIniAtiv>2001-05-10</dIniAtiv>";
    if (r.ender) {
        s += "<ender><xLgr>" + r.xLgr + "</xLgr><nro>" + r.nro + "</nro>";
        // The complement is left out when empty, whereas the other address fields then produce an
        // empty element.
        if (!r.xCpl.empty())
            s += "<xCpl>" + r.xCpl + "</xCpl>";
        s += "<xBairro>" + r.xBairro + "</xBairro><cMun>" + r.cMun + "</cMun><xMun>" + r.xMun
           + "</xMun><CEP>" + r.cep + "</CEP></ender>";
    }
    return s + "</infCad>";
}

// The UF, CNPJ and cUF of the header are fixed and do not follow the registrations. Without regs
// the answer has a status but no infCad block.
inline std::string retConsCad(const std::string &cStat, const std::string &xMotivo,
                              const std::vector<Registration> &regs = {})
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                    "<infCons><verAplic>GO-2.00</verAplic><cStat>" + cStat + "</cStat><xMotivo>"
                  + xMotivo + "</xMotivo><UF>GO</UF><CNPJ>11444777000161</CNPJ>"
                    "<dhCons>2026-03-07T10:00:00-03:00</dhCons><cUF>52</cUF>";
    for (const Registration &r : regs)
        s += infCad(r);
    return s + "</infCons></retConsCad>";
}

inline std::string active(const Registration &r = {})
{
    return retConsCad("111", "Consulta cadastro com uma ocorrencia", {r});
}

// Works on its own copy, so the caller's registration is unchanged and the result can be passed
// straight to active() or retConsCad().
inline Registration inactive(Registration r = {})
{
    r.cSit = "0";
    return r;
}

}  // namespace relaytest
