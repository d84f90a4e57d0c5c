#pragma once
// Block 9 of the EFD file, the control block that closes every file: 9001,
// one 9900 per register type present with its number of lines, 9990 with the
// lines of block 9 and 9999 with the lines of the whole file. The block only
// keeps and writes them; the component fills the 9900 list and the total.
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TLinhaEFD;
struct TRegistroEFD;

class TRegistro9001 : public TOpenBlocos
{
  public:
    // Block 9 always has data.
    TRegistro9001() { IND_MOV = imComDados; }
};

class TRegistro9900
{
  public:
    QString REG_BLC;         // a register code: 0000, C170 ...
    int64_t QTD_REG_BLC = 0; // its lines in the file
};

// The 9900 entries in the order they were added.
class TRegistro9900List : public VUZEvEdidedUvuv<TRegistro9900>
{
};

class TRegistro9990
{
  public:
    int64_t QTD_LIN_9 = 0;
};

class TRegistro9999
{
  public:
    int64_t QTD_LIN = 0;
};

class TBloco_9 : public TRADuSPED
{
  public:
    TBloco_9();
    ~TBloco_9() override;

    TRegistro9001 *Registro9001() const { return m_registro9001.get(); }
    TRegistro9900List *Registro9900() const { return m_registro9900.get(); }
    TRegistro9990 *Registro9990() const { return m_registro9990.get(); }
    TRegistro9999 *Registro9999() const { return m_registro9999.get(); }

    // A new entry at the end of the 9900 list.
    TRegistro9900 *Registro9900New();

    void CriarRegistros() override;
    void LiberarRegistros() override;

    // In this order. Each writes only when its register exists; 9001 and the
    // 9900 list count themselves and the two closing lines into QTD_LIN_9,
    // 9999 writes the total the component put in QTD_LIN.
    void WriteRegistro9001();
    void WriteRegistro9900();
    void WriteRegistro9990();
    void WriteRegistro9999();

  private:
    void criar();
    void liberar();
    void escrever(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos);

    std::unique_ptr<TRegistro9001> m_registro9001;
    std::unique_ptr<TRegistro9900List> m_registro9900;
    std::unique_ptr<TRegistro9990> m_registro9990;
    std::unique_ptr<TRegistro9999> m_registro9999;
};
