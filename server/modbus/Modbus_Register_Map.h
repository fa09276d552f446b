#pragma once

#include <cstdint>
#include <vector>

namespace server {

// Offset view of one table: addresses count from 0 whatever the table's first number.
template <typename Element>
class Modbus_Offset_Interface {
public:
    // True when address + count elements lie inside the table.
    [[nodiscard]] virtual bool b_Check_Range(std::uint16_t address, std::uint32_t count) const = 0;
    // Get and Set do not check the bound: callers check the range first.
    virtual Element Get(std::uint16_t address) const = 0;
    // Grows the table to address + count elements (new ones 0); never shrinks it.
    virtual void Resize(std::uint16_t address, std::uint32_t count) = 0;
    virtual void Set(std::uint16_t address, std::uint16_t value) = 0;
    virtual ~Modbus_Offset_Interface() = default;
};

// Numbered view: the index is the number minus the table's first number (1, 10001, 30001, 40001
// on a numbered map). Set and Resize stand in the opposite order to the offset view.
template <typename Element>
class Modbus_Numbered_Interface {
public:
    // False for a number below the first number, whatever the count.
    [[nodiscard]] virtual bool b_Check_Range(std::uint16_t number, std::uint32_t count) const = 0;
    virtual Element Get(std::uint16_t number) const = 0;
    virtual void Set(std::uint16_t number, std::uint16_t value) = 0;
    virtual void Resize(std::uint16_t number, std::uint32_t count) = 0;
    virtual ~Modbus_Numbered_Interface() = default;
};

using Modbus_Bit_Interface = Modbus_Offset_Interface<std::uint8_t>;
using Modbus_Numbered_Bit_Interface = Modbus_Numbered_Interface<std::uint8_t>;
using Modbus_Word_Interface = Modbus_Offset_Interface<std::uint16_t>;
using Modbus_Numbered_Word_Interface = Modbus_Numbered_Interface<std::uint16_t>;

// One table of the data model: one element per bit (0 or 1) or per 16-bit register.
template <typename Element>
class Modbus_Table final : public Modbus_Offset_Interface<Element> {
public:
    explicit Modbus_Table(std::uint16_t first_number) : first_number_(first_number), numbered_(*this) {}
    Modbus_Table(const Modbus_Table&) = delete;
    Modbus_Table& operator=(const Modbus_Table&) = delete;

    bool b_Check_Range(std::uint16_t address, std::uint32_t count) const override {
        return std::uint64_t{address} + count <= values_.size();
    }
    // A write-only register reads 0 whatever was written to it.
    Element Get(std::uint16_t address) const override {
        return Is_Write_Only(address) ? Element{0} : values_[address];
    }
    void Resize(std::uint16_t address, std::uint32_t count) override {
        const std::uint64_t wanted = std::uint64_t{address} + count;
        if (wanted > values_.size()) values_.resize(wanted, Element{0});
    }
    // A bit table keeps the low byte of the value.
    void Set(std::uint16_t address, std::uint16_t value) override {
        values_[address] = static_cast<Element>(value);
    }

    // Makes `count` registers from `address` write-only: what is written is kept for the device's
    // own use (`Written`) but never read back by a client.
    void Set_Write_Only(std::uint16_t address, std::uint16_t count) {
        write_only_first_ = address;
        write_only_count_ = count;
    }
    // The value last written at an address, write-only or not. Unchecked, as Get.
    Element Written(std::uint16_t address) const { return values_[address]; }

    Modbus_Numbered_Interface<Element>& Numbered() { return numbered_; }
    const Modbus_Numbered_Interface<Element>& Numbered() const { return numbered_; }
    std::uint16_t First_Number() const { return first_number_; }
    std::size_t Size() const { return values_.size(); }

private:
    class Numbered_View final : public Modbus_Numbered_Interface<Element> {
    public:
        explicit Numbered_View(Modbus_Table& table) : table_(table) {}
        bool b_Check_Range(std::uint16_t number, std::uint32_t count) const override {
            if (number < table_.first_number_) return false;
            return table_.b_Check_Range(Index(number), count);
        }
        Element Get(std::uint16_t number) const override { return table_.Get(Index(number)); }
        void Set(std::uint16_t number, std::uint16_t value) override { table_.Set(Index(number), value); }
        void Resize(std::uint16_t number, std::uint32_t count) override {
            if (number >= table_.first_number_) table_.Resize(Index(number), count);
        }

    private:
        std::uint16_t Index(std::uint16_t number) const {
            return static_cast<std::uint16_t>(number - table_.first_number_);
        }
        Modbus_Table& table_;
    };

    bool Is_Write_Only(std::uint16_t address) const {
        return address >= write_only_first_ &&
               std::uint32_t{address} < std::uint32_t{write_only_first_} + write_only_count_;
    }

    std::vector<Element> values_;
    std::uint16_t first_number_;
    std::uint16_t write_only_first_ = 0;
    std::uint16_t write_only_count_ = 0;
    Numbered_View numbered_;
};

using Modbus_Bit_Table = Modbus_Table<std::uint8_t>;
using Modbus_Word_Table = Modbus_Table<std::uint16_t>;

class Modbus_Map_Interface {
public:
    virtual Modbus_Bit_Interface& Coils() = 0;
    virtual Modbus_Bit_Interface& Discrete_Inputs() = 0;
    virtual Modbus_Word_Interface& Holding_Registers() = 0;
    virtual Modbus_Word_Interface& Input_Registers() = 0;
    virtual ~Modbus_Map_Interface() = default;
};

class Modbus_Numbered_Map_Interface {
public:
    virtual Modbus_Numbered_Bit_Interface& Coils() = 0;
    virtual Modbus_Numbered_Bit_Interface& Discrete_Inputs() = 0;
    virtual Modbus_Numbered_Word_Interface& Holding_Registers() = 0;
    virtual Modbus_Numbered_Word_Interface& Input_Registers() = 0;
    virtual ~Modbus_Numbered_Map_Interface() = default;
};

// The data store behind the Modbus side: four tables, all empty until someone sizes them. The
// map has no lock of its own; "AccessMBRegister" guards it (see Ethernet_Server).
class Modbus_Register_Map final : public Modbus_Map_Interface {
public:
    // numbered: first numbers 1, 10001, 40001 and 30001 instead of 0 for every table.
    explicit Modbus_Register_Map(bool numbered);
    Modbus_Register_Map(const Modbus_Register_Map&) = delete;
    Modbus_Register_Map& operator=(const Modbus_Register_Map&) = delete;

    Modbus_Bit_Interface& Coils() override { return coils_; }
    Modbus_Bit_Interface& Discrete_Inputs() override { return discrete_inputs_; }
    Modbus_Word_Interface& Holding_Registers() override { return holding_registers_; }
    Modbus_Word_Interface& Input_Registers() override { return input_registers_; }
    virtual Modbus_Register_Map& Self() { return *this; }

    Modbus_Numbered_Map_Interface& Numbered() { return numbered_; }

    // The holding table itself, for what the offset view does not offer (write-only registers).
    Modbus_Word_Table& Holding_Table() { return holding_registers_; }
    const Modbus_Word_Table& Holding_Table() const { return holding_registers_; }

private:
    class Numbered_View final : public Modbus_Numbered_Map_Interface {
    public:
        explicit Numbered_View(Modbus_Register_Map& map) : map_(map) {}
        Modbus_Numbered_Bit_Interface& Coils() override { return map_.coils_.Numbered(); }
        Modbus_Numbered_Bit_Interface& Discrete_Inputs() override { return map_.discrete_inputs_.Numbered(); }
        Modbus_Numbered_Word_Interface& Holding_Registers() override {
            return map_.holding_registers_.Numbered();
        }
        Modbus_Numbered_Word_Interface& Input_Registers() override {
            return map_.input_registers_.Numbered();
        }

    private:
        Modbus_Register_Map& map_;
    };

    Modbus_Bit_Table coils_;
    Modbus_Bit_Table discrete_inputs_;
    Modbus_Word_Table holding_registers_;
    Modbus_Word_Table input_registers_;
    Numbered_View numbered_;
};

}  // namespace server
