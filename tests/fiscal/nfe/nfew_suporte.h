#pragma once
// Shared by the NF-e writer tests: a fixed document, the fixed time zone,
// golden files under testdata/ and the check against the official schema.
//
// Golden files are rewritten with VX_REGRAVAR_ESPERADOS=1 in the environment
// (then read the diff before committing them).
#include "dfedatahora.h"
#include "dfenfe.h"
#include "dfenfew.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nfewteste {

// The writers' time-zone setting, fixed at "-03:00" and restored afterwards.
class FusoFixo
{
  public:
    FusoFixo()
    {
        m_anterior.Assign(dfedatahora::TimeZoneConf());
        dfedatahora::TimeZoneConf().setModoDeteccao(tzManual);
        dfedatahora::TimeZoneConf().setTimeZoneStr(u("-03:00"));
    }
    ~FusoFixo() { dfedatahora::TimeZoneConf().Assign(m_anterior); }

  private:
    TTimeZoneConf m_anterior;
};

inline rtl::Currency c(double v)
{
    return rtl::Currency(v);
}

// One product item that raises no alert at any layout.
inline TDetCollectionItem *novoItem(TNFe &n, int nItem)
{
    TDetCollectionItem *d = n.Det.New();
    TProd &p = d->Prod;
    p.nItem = nItem;
    p.cProd = u("00%1").arg(nItem);
    p.cEAN = u("7891000315507");
    p.xProd = u("MOUSE OPTICO USB");
    p.NCM = u("84716053");
    p.CFOP = u("5.102");
    p.uCom = u("UN");
    p.qCom = c(2);
    p.vUnCom = 25.1234567890;
    p.vProd = c(50.25);
    p.cEANTrib = u("7891000315507");
    p.uTrib = u("UN");
    p.qTrib = c(2);
    p.vUnTrib = 25.1234567890;
    p.indTot = itot1;
    return d;
}

// An NF-e of the given layout with emitter, recipient and one item, that
// raises no alert; the code of the key is fixed so the output is too.
inline void preencher(TNFe &n, double versao, int mod = 55)
{
    n.InfNFe.versao = versao;
    TIde &i = n.Ide;
    i.cUF = 35;
    i.cNF = 10203040;
    i.natOp = u("VENDA DE MERCADORIA");
    i.indPag = ipg0;
    i.mod = mod;
    i.serie = 1;
    i.nNF = 1234;
    i.dEmi = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
    i.tpNF = tnSaida;
    i.idDest = idd1;
    i.cMunFG = 3550308;
    i.tpImp = mod == 65 ? tiNFCe : tiRetrato;
    i.tpEmis = teNormal;
    i.tpAmb = taProducao;
    i.finNFe = fnNormal;
    i.indFinal = ifin1;
    i.indPres = ipres1;
    i.procEmi = pem0;
    i.verProc = u("LOJA 1.0");

    TEmit &e = n.Emit;
    e.CNPJCPF = u("11.222.333/0001-81");
    e.xNome = u("LOJA DE INFORMATICA TESTE LTDA");
    e.enderEmit.xLgr = u("RUA DAS FLORES");
    e.enderEmit.nro = u("100");
    e.enderEmit.xBairro = u("CENTRO");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = u("SAO PAULO");
    e.enderEmit.UF = u("SP");
    e.enderEmit.CEP = 1001000;
    e.IE = u("110.042.490.114");
    e.CRT = crt3;

    if (mod == 55) {
        TDest &d = n.Dest;
        d.CNPJCPF = u("11.444.777/0001-61");
        d.xNome = u("CLIENTE EXEMPLO LTDA");
        d.enderDest.xLgr = u("AVENIDA RIO BRANCO");
        d.enderDest.nro = u("1");
        d.enderDest.xBairro = u("CENTRO");
        d.enderDest.cMun = 3304557;
        d.enderDest.xMun = u("RIO DE JANEIRO");
        d.enderDest.UF = u("RJ");
        d.enderDest.CEP = 20090003;
        d.indIEDest = iie9;
    }
    novoItem(n, 1);
    // The groups after the items: totals of the one item, no freight and
    // one cash payment (the payment group is written from 4.00, and from
    // 3.00 on an NFC-e).
    n.Total.ICMSTot.vProd = c(50.25);
    n.Total.ICMSTot.vNF = c(50.25);
    n.Transp.modFrete = mfSemFrete;
    TpagCollectionItem *pag = n.pag.New();
    pag->tPag = tpag01;
    pag->vPag = c(50.25);
}

using esquemateste::errosDeEsquema;

// Compares the text with the golden file tests/fiscal/nfe/testdata/<nome>;
// empty when equal, else where they part.
inline QString conferirEsperado(const QString &nome, const QString &obtidoTexto)
{
    const QByteArray obtido = obtidoTexto.toUtf8();
    const QString caminho = testutil::sourcePath(u("tests/fiscal/nfe/testdata/") + nome);
    if (qEnvironmentVariableIsSet("VX_REGRAVAR_ESPERADOS")) {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(obtido) != obtido.size())
            return u("não foi possível gravar ") + caminho;
        return QString();
    }
    if (!QFileInfo::exists(caminho))
        return u("arquivo esperado ausente: %1 (grave-o com VX_REGRAVAR_ESPERADOS=1)").arg(caminho);
    const QByteArray esperado = testutil::readFile(caminho);
    if (esperado == obtido)
        return QString();
    qsizetype i = 0;
    while (i < esperado.size() && i < obtido.size() && esperado.at(i) == obtido.at(i))
        ++i;
    return u("%1 difere a partir do byte %2: esperado \"%3\", obtido \"%4\"")
        .arg(caminho)
        .arg(i)
        .arg(QString::fromUtf8(esperado.mid(i, 60)), QString::fromUtf8(obtido.mid(i, 60)));
}

// The golden text of one write: the XML, then one alert per line.
inline QString saida(const TNFeW &w)
{
    QString t = w.Gerador.ArquivoFormatoXML + u("\n-- alertas --\n");
    for (const QString &a : w.Gerador.ListaDeAlertas)
        t += a + u("\n");
    return t;
}

} // namespace nfewteste
