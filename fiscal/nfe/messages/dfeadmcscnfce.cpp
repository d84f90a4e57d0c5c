/*
 * Writes the CSC administration request and reads the service's answer. The request is built field
 * by field through Gerador, whose alerts decide the result. The answer is read through Leitor,
 * first the fields of the root and then one list item per dadosCsc group.
 */
#include "dfeadmcscnfce.h"

#include "dfenfew.h"
#include "vx_string.h"

bool TAdmCSCNFCe::GerarXML()
{
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();
    g.IgnorarTagNivel = QStringLiteral("admCscNFCe");

    g.wGrupo(QStringLiteral("admCscNFCe ") + QString::fromUtf16(dfenfew::kNamespaceNFe) +
             QStringLiteral(" versao=\"") + Versao + QLatin1Char('"'));
    g.wCampo(tcStr, QStringLiteral("AP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.wCampo(tcStr, QStringLiteral("AP04"), QStringLiteral("indOp"), 1, 1, 1, IndOpToStr(indOp),
             QStringLiteral("Indicador de Operação"));
    g.wCampo(tcStr, QStringLiteral("AP05"), QStringLiteral("raizCNPJ"), 8, 8, 1, raizCNPJ,
             QStringLiteral("Raiz do CNPJ"));
    // Only iop3 names an existing code, so the group is left out for the other operations.
    if (indOp == iop3) {
        g.wGrupo(QStringLiteral("dadosCsc"));
        // Padded with zeros to six digits: 1 is written as 000001. The width is a minimum, so a
        // longer number is not cut.
        g.wCampo(tcStr, QStringLiteral("AP07"), QStringLiteral("idCsc"), 6, 6, 1,
                 QStringLiteral("%1").arg(idCsc, 6, 10, QLatin1Char('0')),
                 QStringLiteral("Identificador do CSC"));
        g.wCampo(tcStr, QStringLiteral("AP08"), QStringLiteral("codigoCsc"), 16, 16, 1, codigoCsc,
                 QStringLiteral("Código do CSC"));
        g.wGrupo(QStringLiteral("/dadosCsc"));
    }
    g.wGrupo(QStringLiteral("/admCscNFCe"));
    return g.ListaDeAlertas.isEmpty();
}

bool TRetAdmCSCNFCe::LerXml()
{
    try {
        TLeitor &l = Leitor;
        // The extraction searches Grupo, so it must hold the whole answer before the first
        // rExtrai.
        l.Grupo = l.Arquivo;
        if (l.rExtrai(1, QStringLiteral("retAdmCscNFCe")).isEmpty())
            return false;
        bool ok = false;
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
        indOp = StrToIndOp(ok, l.rCampo(tcStr, QStringLiteral("indOp")).toString());
        // An operation that can't be recognised is read as iop1 instead of failing the whole
        // answer.
        if (!ok)
            indOp = iop1;
        cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
        xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());

        // The root's fields are read before this loop, since each rExtrai moves rCampo on to the
        // n-th dadosCsc.
        for (int n = 1;; ++n) {
            if (l.rExtrai(2, QStringLiteral("dadosCsc"), QString(), n).isEmpty())
                break;
            TRetdadosCscCollectionItem *item = dadosCsc.New();
            item->idCsc = l.rCampo(tcInt, QStringLiteral("idCsc")).toInt();
            item->codigoCsc = l.rCampo(tcStr, QStringLiteral("codigoCsc")).toString();
        }
        // The list is never empty after a read.
        if (dadosCsc.Count() == 0)
            dadosCsc.New();
        // With no group in the answer the list holds one blank item, with idCsc 0 and no code, so
        // Count alone doesn't show whether codes came.
        return true;
    } catch (...) {
        return false;
    }
}
