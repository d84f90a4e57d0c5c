/*
 * Publishes the IBPT and approximate-tax functions under text names, so other code can reach them
 * without linking to them. Each call takes its arguments from a QVariantMap, runs one function
 * and, where there is a result, writes it back into the same map; the commands ignore the QObject
 * they receive. Installing also hooks IBP's events when the data module already exists. The list
 * of names at the end is kept by hand and must match the registrations.
 */
#include "ibpt_install.h"

#include "bibfiscal_marcadores.h"
#include "bibfiscal_tributos.h"
#include "dm.h"
#include "dm_ibpt.h"
#include "entrypoints.h"

#include <QVariantMap>

void InstallIBPTEntryPoints()
{
    using entrypoints::RegisterCall;
    using entrypoints::RegisterCommand;
    // The note is positioned first because CarregaLeiImpostoNaNota takes no argument and works on
    // the row it finds current; the SAT call below keeps the same order.
    RegisterCall(QStringLiteral("CarregaLeiImpostoNaNota"), [](QVariantMap &v) {
        PosicionarNotaTributos(v.value(QStringLiteral("NTF_CODIGO")).toInt());
        CarregaLeiImpostoNaNota();
    });
    RegisterCall(QStringLiteral("CarregaLeiImpostoNoSAT"), [](QVariantMap &v) {
        PosicionarVendaSATTributos(v.value(QStringLiteral("SAT_CODIGO")).toInt());
        CarregaLeiImpostoNoSAT();
    });
    RegisterCall(QStringLiteral("TDM.TributosIBPTEmCalculo"),
                 [](QVariantMap &v) { v.insert(QStringLiteral("EmCalculo"), TributosIBPTEmCalculo()); });
    RegisterCall(QStringLiteral("TDM.RemodelarLinhasNota"), [](QVariantMap &) { RemodelarLinhasNota(); });
    RegisterCall(QStringLiteral("TDM.ZerarTotaisIBPT"), [](QVariantMap &) { ZerarTotaisIBPT(); });
    // Absent keys do not fail: the texts arrive empty and "Valor" arrives as 0.0.
    RegisterCall(QStringLiteral("TDM.CalcularTributosIBPT"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), CalcularTributosIBPT(v.value(QStringLiteral("Codigo")).toString(),
                                                                v.value(QStringLiteral("EX")).toString(),
                                                                v.value(QStringLiteral("Origem"), 0).toInt(),
                                                                v.value(QStringLiteral("Valor")).toDouble(),
                                                                v.value(QStringLiteral("UF")).toString()));
    });
    RegisterCall(QStringLiteral("TDM.TextoTributosAproximados"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Texto"),
                 TextoTributosAproximados(v.value(QStringLiteral("Texto")).toString()));
    });
    RegisterCall(QStringLiteral("TDM.MarcarItemIBPT"),
                 [](QVariantMap &v) { MarcarItemIBPT(v.value(QStringLiteral("VerificandoNCM")).toBool()); });
    RegisterCall(QStringLiteral("TDM.IBPAfterInsert"), [](QVariantMap &) { IBPAfterInsert(); });
    RegisterCall(QStringLiteral("TDM.IBPAfterPost"), [](QVariantMap &) { IBPAfterPost(); });
    RegisterCommand(QStringLiteral("TDM.AtualizarTabelasIBPT"), [](QObject *) { AtualizarTabelasIBPT(); });
    RegisterCommand(QStringLiteral("Atualizartabelas1Click"), [](QObject *) { AtualizarTabelasIBPT(); });
    RegisterCommand(QStringLiteral("Removertodasastabelas1Click"),
                    [](QObject *) { Removertodasastabelas1Click(); });
    // DM may still be null when the names are registered, so the events are hooked here only if
    // there is an object to dereference.
    if (DM)
        InstalarEventosIBPT(*DM);
}

QStringList IBPTEntryPoints()
{
    // Thirteen names, ten calls and three commands, spelled exactly as in the registrations; a
    // name added above needs its twin here.
    return {QStringLiteral("CarregaLeiImpostoNaNota"),      QStringLiteral("CarregaLeiImpostoNoSAT"),
            QStringLiteral("TDM.TributosIBPTEmCalculo"),    QStringLiteral("TDM.RemodelarLinhasNota"),
            QStringLiteral("TDM.ZerarTotaisIBPT"),          QStringLiteral("TDM.CalcularTributosIBPT"),
            QStringLiteral("TDM.TextoTributosAproximados"), QStringLiteral("TDM.MarcarItemIBPT"),
            QStringLiteral("TDM.IBPAfterInsert"),           QStringLiteral("TDM.IBPAfterPost"),
            QStringLiteral("TDM.AtualizarTabelasIBPT"),     QStringLiteral("Atualizartabelas1Click"),
            QStringLiteral("Removertodasastabelas1Click")};
}
