#pragma once
// Coded situations of the item taxes (ICMS, IPI, PIS, COFINS, ISSQN) and of
// the issuer's municipal regime, with the suffixes of the ICMS group tags.
// Every pair is a table over the routines of dfeconversao.h and follows its
// rules (later row wins, first value on failure, empty code for an unlisted
// value).
#include "dfeconversao.h"

enum TdfeOrig : uint8_t { orig0, orig1, orig2, orig3, orig4, orig5, orig6, orig7, orig8, orig9, origVazio };
enum TdfeCSOSN : uint8_t {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
// Several members are written with the same code; see CSTICMSToStr.
enum TdfeCSTICMS : uint8_t {
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    cst10part,
    cst90part,
    cst41rep,
    cstVazio,
    cst91,
    cstSN,
    cst60rep,
    cst02,
    cst15,
    cst53,
    cst61
};
enum TdfeModBC : uint8_t { mbc0, mbc1, mbc2, mbc3, mbcVazio };
enum TdfeModBCST : uint8_t { mbst0, mbst1, mbst2, mbst3, mbst4, mbst5, mbst6, mbstVazio = 255 };
enum TdfeMotDesICMS : uint8_t {
    mdi1,
    mdi2,
    mdi3,
    mdi4,
    mdi5,
    mdi6,
    mdi7,
    mdi8,
    mdi9,
    mdi10,
    mdi11,
    mdi12,
    mdi16,
    mdi90,
    mdiVazio = 255
};
// The ordinal order is not the numeric order of the codes.
enum TdfeCSTIPI : uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
enum TdfeCSTPIS : uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
enum TdfeCSTCOFINS : uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
enum TdfeIndSomaST : uint8_t { isstVazio, isst0, isst1 };
enum TdfeCSitTribISSQN : uint8_t { ctissVazio, ctissN, ctissR, ctissS, ctissI };
enum TdfeIndISS : uint8_t { iiss1, iiss2, iiss3, iiss4, iiss5, iiss6, iiss7 };
enum TdfeIndIncentivo : uint8_t { iinc1, iinc2 };
// RTISSNenhum ("0") is the last member but the first row, so it is the
// failure value.
enum TdfeRegTribISSQN : uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
enum TdfeindRatISSQN : uint8_t { irSim, irNao };
enum TdfeIndRegra : uint8_t { irgA, irgT };

QString OrigToStr(TdfeOrig valor);
TdfeOrig StrToOrig(bool &ok, const QString &s);
QString CSOSNToStr(TdfeCSOSN valor);
TdfeCSOSN StrToCSOSN(bool &ok, const QString &s);
// cst10part, cst90part, cst41rep, cst60rep and cst91 are written with the
// plain code ("10", "90", "41", "60", "90"), which reads back as the plain
// member; they are read from "10part", "90part", "41rep", "60rep" and "91".
// The empty code is cstVazio, also the failure value.
QString CSTICMSToStr(TdfeCSTICMS valor);
TdfeCSTICMS StrToCSTICMS(bool &ok, const QString &s);
QString ModBCToStr(TdfeModBC valor);
TdfeModBC StrToModBC(bool &ok, const QString &s);
QString ModBCSTToStr(TdfeModBCST valor);
TdfeModBCST StrToModBCST(bool &ok, const QString &s);
QString MotDesICMSToStr(TdfeMotDesICMS valor);
TdfeMotDesICMS StrToMotDesICMS(bool &ok, const QString &s);
QString CSTIPIToStr(TdfeCSTIPI valor);
TdfeCSTIPI StrToCSTIPI(bool &ok, const QString &s);
QString CSTPISToStr(TdfeCSTPIS valor);
TdfeCSTPIS StrToCSTPIS(bool &ok, const QString &s);
QString CSTCOFINSToStr(TdfeCSTCOFINS valor);
TdfeCSTCOFINS StrToCSTCOFINS(bool &ok, const QString &s);
QString IndSomaPISSTToStr(TdfeIndSomaST valor);
TdfeIndSomaST StrToIndSomaPISST(bool &ok, const QString &s);
QString IndSomaCOFINSSTToStr(TdfeIndSomaST valor);
TdfeIndSomaST StrToIndSomaCOFINSST(bool &ok, const QString &s);
QString CSitTribISSQNToStr(TdfeCSitTribISSQN valor);
TdfeCSitTribISSQN StrToCSitTribISSQN(bool &ok, const QString &s);
QString IndISSToStr(TdfeIndISS valor);
TdfeIndISS StrToIndISS(bool &ok, const QString &s);
QString IndIncentivoToStr(TdfeIndIncentivo valor);
TdfeIndIncentivo StrToIndIncentivo(bool &ok, const QString &s);
QString RegTribISSQNToStr(TdfeRegTribISSQN valor);
TdfeRegTribISSQN StrToRegTribISSQN(bool &ok, const QString &s);
QString IndRatISSQNToStr(TdfeindRatISSQN valor);
TdfeindRatISSQN StrToIndRatISSQN(bool &ok, const QString &s);
QString IndRegraToStr(TdfeIndRegra valor);
TdfeIndRegra StrToIndRegra(bool &ok, const QString &s);

// Suffix of the field identifier of the member's ICMS group (the writer puts
// "N" in front); empty for cst45, cstVazio, cst91 and cstSN.
QString CSTICMSToIDGrupo(TdfeCSTICMS valor);
// Suffix of the ICMSSN group tag ("ICMSSN" + suffix) and of its field
// identifier ("N" + suffix); empty for csosnVazio.
QString CSOSNToGrupo(TdfeCSOSN valor);
QString CSOSNToIDGrupo(TdfeCSOSN valor);
