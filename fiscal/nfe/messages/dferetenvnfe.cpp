/*
 * Turns the batch-send answer in Leitor.Arquivo into the fields of TretEnvNFe, reporting a missing
 * group and an exception alike as false.
 */
#include "dferetenvnfe.h"
#include "vx_string.h"

bool TretEnvNFe::LerXml()
{
    try {
        // Starting from the whole text lets the same object read a new answer after an earlier
        // call.
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.rExtrai(1, QStringLiteral("retEnviNFe")).isEmpty())
            return false;
        versao = Leitor.rAtributo(QStringLiteral("versao")).toString();
        bool ok = false;
        tpAmb = StrToTpAmb(ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
        verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).toString();
        cStat = Leitor.rCampo(tcInt, QStringLiteral("cStat")).toInt();
        xMotivo = TrechoParaMensagem(Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
        cUF = Leitor.rCampo(tcInt, QStringLiteral("cUF")).toInt();
        // Kept as text, so zeros in front survive.
        InfREC.nRec = Leitor.rCampo(tcStr, QStringLiteral("nRec")).toString();
        InfREC.dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
        InfREC.tMed = Leitor.rCampo(tcInt, QStringLiteral("tMed")).toInt();
        return true;
    } catch (...) {
        return false;
    }
}
