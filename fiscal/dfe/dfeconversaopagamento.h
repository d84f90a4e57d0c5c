#pragma once
// Coded fields of payment (NF-e and SAT CF-e), of the import declaration of
// an NF-e item and of the MDF-e transport groups, with the printable names
// of the means of payment. Tables over the routines of dfeconversao.h.
#include "dfeconversao.h"

enum TdfeTPag : uint8_t {
    tpag01,
    tpag02,
    tpag03,
    tpag04,
    tpag05,
    tpag10,
    tpag11,
    tpag12,
    tpag13,
    tpag14,
    tpag15,
    tpag16,
    tpag17,
    tpag18,
    tpag19,
    tpag90,
    tpag98,
    tpag99
};
// The SAT table has no "14" and no "98".
enum TdfeCMP : uint8_t {
    cmp01,
    cmp02,
    cmp03,
    cmp04,
    cmp05,
    cmp10,
    cmp11,
    cmp12,
    cmp13,
    cmp15,
    cmp16,
    cmp17,
    cmp18,
    cmp19,
    cmp90,
    cmp99
};
enum TdfeTBand : uint8_t {
    tband01,
    tband02,
    tband03,
    tband04,
    tband05,
    tband06,
    tband07,
    tband08,
    tband09,
    tband10,
    tband11,
    tband12,
    tband13,
    tband14,
    tband15,
    tband16,
    tband17,
    tband18,
    tband19,
    tband20,
    tband21,
    tband22,
    tband23,
    tband24,
    tband25,
    tband26,
    tband27,
    tband99,
    tbandVazio = 255
};
enum TdfeTpIntegra : uint8_t { tintVazio, tint1, tint2 };
enum TdfeTpViaTransp : uint8_t {
    tvt1,
    tvt2,
    tvt3,
    tvt4,
    tvt5,
    tvt6,
    tvt7,
    tvt8,
    tvt9,
    tvt10,
    tvt11,
    tvt12,
    tvt13
};
enum TdfeTpIntermedio : uint8_t { tim1, tim2, tim3 };
enum TdfeTpRod : uint8_t { trod00, trod01, trod02, trod03, trod04, trod05, trod06 };
enum TdfeTpCar : uint8_t { tcar00, tcar01, tcar02, tcar03, tcar04, tcar05 };
enum TdfeTpProp : uint8_t { tprop0, tprop1, tprop2 };
enum TdfeCUnid : uint8_t { cun00, cun01, cun02, cun03, cun04, cun05 };
enum TdfeTpUnidTransp : uint8_t { tut1, tut2, tut3, tut4, tut5, tut6, tut7 };
enum TdfeTpUnidCarga : uint8_t { tuc1, tuc2, tuc3, tuc4 };
enum TdfeTpNav : uint8_t { tnav0, tnav1 };

QString TPagToStr(TdfeTPag valor);
TdfeTPag StrToTPag(bool &ok, const QString &s);
QString CMPToStr(TdfeCMP valor);
TdfeCMP StrToCMP(bool &ok, const QString &s);
// tbandVazio is the empty code, read back with ok true.
QString TBandToStr(TdfeTBand valor);
TdfeTBand StrToTBand(bool &ok, const QString &s);
QString TpIntegraToStr(TdfeTpIntegra valor);
TdfeTpIntegra StrToTpIntegra(bool &ok, const QString &s);
QString TpViaTranspToStr(TdfeTpViaTransp valor);
TdfeTpViaTransp StrToTpViaTransp(bool &ok, const QString &s);
QString TpIntermedioToStr(TdfeTpIntermedio valor);
TdfeTpIntermedio StrToTpIntermedio(bool &ok, const QString &s);
QString TpRodToStr(TdfeTpRod valor);
TdfeTpRod StrToTpRod(bool &ok, const QString &s);
QString TpCarToStr(TdfeTpCar valor);
TdfeTpCar StrToTpCar(bool &ok, const QString &s);
QString TpPropToStr(TdfeTpProp valor);
TdfeTpProp StrToTpProp(bool &ok, const QString &s);
QString CUnidToStr(TdfeCUnid valor);
TdfeCUnid StrToCUnid(bool &ok, const QString &s);
QString TpUnidTranspToStr(TdfeTpUnidTransp valor);
TdfeTpUnidTransp StrToTpUnidTransp(bool &ok, const QString &s);
QString TpUnidCargaToStr(TdfeTpUnidCarga valor);
TdfeTpUnidCarga StrToTpUnidCarga(bool &ok, const QString &s);
QString TpNavToStr(TdfeTpNav valor);
TdfeTpNav StrToTpNav(bool &ok, const QString &s);

// Printable name of a means of payment; for tpag99 the payment's own
// description xPag, when there is one, stands in for "Outro".
QString TPagToDescricao(TdfeTPag valor, const QString &xPag);
// Printable name of a SAT means of payment; empty outside the table.
QString CMPToDescricao(TdfeCMP valor);
