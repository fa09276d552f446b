#!/usr/bin/python3
"""A pymodbus client against the server on 127.0.0.1:<port>; prints one line per step."""
import sys

from pymodbus.client import ModbusTcpClient


def main():
    port = int(sys.argv[1])
    # Generous: a settings write goes through the engine, which may be slow on a loaded machine.
    # Each request is asked once; one left unanswered is a fault of the server.
    client = ModbusTcpClient("127.0.0.1", port=port, timeout=30, retries=0, reset_socket=False)
    if not client.connect():
        print("no connection")
        return 1
    try:
        status = client.read_holding_registers(500, 3, slave=1)
        print("status", *status.registers)
        print("write 580", "ok" if not client.write_register(580, 3, slave=1).isError() else "failed")
        print("write 630 631", "ok" if not client.write_registers(630, [1, 2], slave=1).isError() else "failed")
        print("read 630 631", *client.read_holding_registers(630, 2, slave=1).registers)
        refused = client.write_register(579, 1, slave=1)
        print("fc6 579 exception", refused.exception_code if refused.isError() else "none")
        coils = client.read_coils(0, 1, slave=1)
        print("fc1 exception", coils.exception_code if coils.isError() else "none")
        below = client.readwrite_registers(read_address=100, read_count=1, write_address=100,
                                           write_registers=[0x1234], slave=1)
        print("fc23 100 exception", below.exception_code if below.isError() else "none")
        both = client.readwrite_registers(read_address=640, read_count=1, write_address=640,
                                          write_registers=[0x1234], slave=1)
        print("fc23 640", *both.registers)
    finally:
        client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
