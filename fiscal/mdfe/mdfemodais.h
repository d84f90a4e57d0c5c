#pragma once
// The transport modals of a manifest (group infModal): road, air, waterway
// and rail, with the seal list that the road modal shares with the document
// and its transport and cargo units. The conventions are those of
// mdfemodelo.h: public fields named after the XML elements, members created
// with their owner and never null, owning lists.
#include "dfeconversao.h"
#include "dfeconversaopagamento.h"
#include "mdfeconversao.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

namespace mdfe {

// Seals: of the document, of the road modal and of each transport and
// cargo unit.
class TlacresCollectionItem
{
  public:
    QString nLacre;
};
class TlacresCollection : public VUZEvEdidedUvuv<TlacresCollectionItem>
{
};

// ---------------------------------------------------------------------------
// Road (rodo)

class TinfCIOTCollectionItem
{
  public:
    QString CIOT;
    QString CNPJCPF; // of the party responsible for the CIOT
};
class TinfCIOTCollection : public VUZEvEdidedUvuv<TinfCIOTCollectionItem>
{
};

class TinfContrato
{
  public:
    QString NroContrato;
    double vContratoGlobal = 0; // 2 places
};

class TinfContratanteCollectionItem
{
  public:
    QString xNome;
    QString CNPJCPF;       // not used when idEstrangeiro is set
    QString idEstrangeiro; // foreign id
    TinfContrato infContrato;
};
class TinfContratanteCollection : public VUZEvEdidedUvuv<TinfContratanteCollectionItem>
{
};

// One toll-voucher device.
class TdispCollectionItem
{
  public:
    QString CNPJForn; // voucher supplier
    QString CNPJPg;   // payer: written CNPJPg or CPFPg
    QString nCompra;
    double vValePed = 0; // 2 places
    TTipoValePedagioMDFe tpValePed = tvpNenhum;
};
class TdispCollection : public VUZEvEdidedUvuv<TdispCollectionItem>
{
};

class TvalePed
{
  public:
    TdispCollection disp;
    TCategoriaVeiculoMDFe categCombVeic = cvNenhum;
};

class TCompCollectionItem
{
  public:
    TTipoComponenteMDFe tpComp = tcmValePedagio;
    double vComp = 0; // 2 places
    QString xComp;    // description of a component of the type "other"
};
class TCompCollection : public VUZEvEdidedUvuv<TCompCollectionItem>
{
};

class TInfPrazoCollectionItem
{
  public:
    int nParcela = 0;
    QDateTime dVenc;
    double vParcela = 0; // 2 places
};
class TInfPrazoCollection : public VUZEvEdidedUvuv<TInfPrazoCollectionItem>
{
};

// Where the payment goes: PIX when set, else CNPJIPEF when set, else bank
// and agency.
class TinfBanc
{
  public:
    QString codBanco;
    QString codAgencia;
    QString CNPJIPEF; // electronic payment institution
    QString PIX;
};

// Payment of the transport operation; also carried by the payment events.
class TinfPagCollectionItem
{
  public:
    QString xNome;
    QString CNPJCPF; // not used when idEstrangeiro is set
    QString idEstrangeiro;
    TCompCollection Comp;
    double vContrato = 0; // 2 places
    TIndicadorAltoDesempenhoMDFe indAltoDesemp = iadSim;
    TIndicadorPagamentoMDFe indPag = ipmVista;
    double vAdiant = 0; // 2 places
    TdfeIndicador indAntecipaAdiant = indNao;
    TInfPrazoCollection infPrazo; // meaningful only when indPag is ipmPrazo
    TTipoAntecipacaoMDFe tpAntecip = tanNenhum;
    TinfBanc infBanc;
};
class TinfPagCollection : public VUZEvEdidedUvuv<TinfPagCollectionItem>
{
};

// Regulatory information of layout 3.00.
class TinfANTT
{
  public:
    QString RNTRC;
    TinfCIOTCollection infCIOT;
    TinfContratanteCollection infContratante;
    TvalePed valePed;
    TinfPagCollection infPag;
};

// Owner of a vehicle that is not the issuer's.
class Tprop
{
  public:
    QString CNPJCPF;
    QString RNTRC;
    QString xNome;
    QString IE;
    QString UF;
    TdfeTpProp tpProp = tprop0;
};

class TcondutorCollectionItem
{
  public:
    QString xNome;
    QString CPF;
};
class TcondutorCollection : public VUZEvEdidedUvuv<TcondutorCollectionItem>
{
};

class TveicTracao
{
  public:
    QString cInt;
    QString placa;
    QString RENAVAM;
    int tara = 0;  // kg
    int capKG = 0; // kg
    int capM3 = 0; // m³
    Tprop prop;
    TcondutorCollection condutor;
    TdfeTpRod tpRod = trod00;
    TdfeTpCar tpCar = tcar00;
    QString UF;
};

// A trailer: no wheel type and no drivers.
class TveicReboqueCollectionItem
{
  public:
    QString cInt;
    QString placa;
    QString RENAVAM;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    Tprop prop;
    TdfeTpCar tpCar = tcar00;
    QString UF;
};
class TveicReboqueCollection : public VUZEvEdidedUvuv<TveicReboqueCollectionItem>
{
};

class Trodo
{
  public:
    QString RNTRC; // before layout 3.00; then infANTT.RNTRC
    QString CIOT;  // before layout 3.00
    TinfANTT infANTT;
    TveicTracao veicTracao;
    TveicReboqueCollection veicReboque;
    TvalePed valePed; // before layout 3.00; then infANTT.valePed
    QString codAgPorto;
    TlacresCollection lacRodo;
};

// ---------------------------------------------------------------------------
// Air (aereo)

class Taereo
{
  public:
    QString nac;  // nationality mark
    QString matr; // registration mark
    QString nVoo;
    QString cAerEmb;
    QString cAerDes;
    QDateTime dVoo;
};

// ---------------------------------------------------------------------------
// Waterway (aquav)

class TinfTermCarregCollectionItem
{
  public:
    QString cTermCarreg;
    QString xTermCarreg;
};
class TinfTermCarregCollection : public VUZEvEdidedUvuv<TinfTermCarregCollectionItem>
{
};

class TinfTermDescarregCollectionItem
{
  public:
    QString cTermDescarreg;
    QString xTermDescarreg;
};
class TinfTermDescarregCollection : public VUZEvEdidedUvuv<TinfTermDescarregCollectionItem>
{
};

class TinfEmbCombCollectionItem
{
  public:
    QString cEmbComb;
    QString xBalsa;
};
class TinfEmbCombCollection : public VUZEvEdidedUvuv<TinfEmbCombCollectionItem>
{
};

class TinfUnidCargaVaziaCollectionItem
{
  public:
    QString idUnidCargaVazia;
    TdfeTpUnidCarga tpUnidCargaVazia = tuc1;
};
class TinfUnidCargaVaziaCollection : public VUZEvEdidedUvuv<TinfUnidCargaVaziaCollectionItem>
{
};

class TinfUnidTranspVaziaCollectionItem
{
  public:
    QString idUnidTranspVazia;
    TdfeTpUnidTransp tpUnidTranspVazia = tut1;
};
class TinfUnidTranspVaziaCollection : public VUZEvEdidedUvuv<TinfUnidTranspVaziaCollectionItem>
{
};

class Taquav
{
  public:
    QString CNPJAgeNav; // shipping agent
    QString irin;
    QString tpEmb;
    QString cEmbar;
    QString xEmbar;
    QString nViag;
    QString cPrtEmb;
    QString cPrtDest;
    QString prtTrans;
    TdfeTpNav tpNav = tnav0;
    TinfTermCarregCollection infTermCarreg;
    TinfTermDescarregCollection infTermDescarreg;
    TinfEmbCombCollection infEmbComb;
    TinfUnidCargaVaziaCollection infUnidCargaVazia;
    TinfUnidTranspVaziaCollection infUnidTranspVazia;
    QString MMSI; // the vessel's maritime mobile service identity, 9 digits
};

// ---------------------------------------------------------------------------
// Rail (ferrov)

class TvagCollectionItem
{
  public:
    double pesoBC = 0; // 3 places: weight for the freight
    double pesoR = 0;  // 3 places: real weight
    QString tpVag;
    QString serie;
    int nVag = 0;
    int nSeq = 0;  // position in the train
    double TU = 0; // 3 places: useful tonnage
};
class TvagCollection : public VUZEvEdidedUvuv<TvagCollectionItem>
{
};

class Tferrov
{
  public:
    // group trem
    QString xPref;
    QDateTime dhTrem;
    QString xOri;
    QString xDest;
    int qVag = 0;
    TvagCollection vag;
};

} // namespace mdfe
