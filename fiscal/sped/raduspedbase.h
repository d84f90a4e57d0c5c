#pragma once
// The base of every block writer of the EFD file: the file's period, whether
// the block has been written, and the three operations on the block's register
// tree. Also the base of every block's opening register and the exceptions of
// the SPED writers.
#include "radutxtclass.h"

#include <QAnyStringView>
#include <QDate>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Errors of the SPED component and blocks that stop the file.
class ERADuSPEDException : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

class ERADuSPEDFiscalException : public ERADuSPEDException
{
  public:
    using ERADuSPEDException::ERADuSPEDException;
};

// Movement indicator of a block's opening register: with data, or without.
enum TIndicadorMovimento { imComDados, imSemDados };

// The opening register of a block (0001, C001, ... 9001).
class TOpenBlocos
{
  public:
    virtual ~TOpenBlocos() = default;
    // A block is built empty; the writers set it to "with data" when a
    // register is added to it.
    TIndicadorMovimento IND_MOV = imSemDados;
};

// The lines of each register type a block has written, in the order the
// block 9 summary lists them; a type never written keeps 0.
class TContadoresEFD
{
  public:
    explicit TContadoresEFD(std::initializer_list<const char *> codigos);

    // Adds to a register's count; false, and nothing added, for a code the
    // block does not count.
    bool Somar(QAnyStringView codigo, int64_t quantidade = 1);
    // A register's count; 0 for a code not counted here.
    int64_t Valor(QAnyStringView codigo) const;
    void Zerar();
    // Code and count of every counted register, in the summary's order.
    const std::vector<std::pair<QString, int64_t>> &Itens() const { return m_itens; }

  private:
    std::vector<std::pair<QString, int64_t>> m_itens;
};

class TRADuSPED : public TRADuTXTClass
{
  public:
    TRADuSPED() = default;
    ~TRADuSPED() override = default;

    // The file's period, copied in by the component.
    const QDate &DT_INI() const { return m_dtIni; }
    void setDT_INI(const QDate &valor) { m_dtIni = valor; }
    const QDate &DT_FIN() const { return m_dtFin; }
    void setDT_FIN(const QDate &valor) { m_dtFin = valor; }
    // The block's lines have been written to the file: cleared when a file is
    // started, set after the block is flushed.
    bool BlocoGravado() const { return m_blocoGravado; }
    void setBlocoGravado(bool valor) { m_blocoGravado = valor; }

    // Builds the block's empty register tree.
    virtual void CriarRegistros() {}
    // Frees the block's register tree.
    virtual void LiberarRegistros() {}
    // A fresh tree and an empty buffer, for the next file.
    virtual void LimparRegistros();

  protected:
    // A Before or After hook's own line: added, uncounted, when the hook
    // gives a text.
    void gancho(const TWriteRegistroEvent &hook);

  private:
    QDate m_dtIni;
    QDate m_dtFin;
    bool m_blocoGravado = false;
};
