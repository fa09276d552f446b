"""A PC tool written from docs/PC_QUICKSTART.md alone: it sets up a 4-20 mA flow meter, an RTD, a
thermistor and a strain gauge, a high alarm on the flow, and a log start on the RTD's temperature
(a threshold and the trigger's start); it switches the thermistor's unit, which an alarm on it
holds back until the alarm is deleted, and narrows the RTD's display range over the serial port and
over Modbus/TCP; then it reads the four live values over Modbus/TCP.

    /usr/bin/python3 setup_from_the_guide.py <device root>/run/COM8 <Modbus port>

It prints one line per step; a refusal ends it with status 1. Run by PC_Quickstart_test.cpp against
a booted device wired as it expects: a current on input 0, a PT100 (0.00385) on inputs 2-3, a 10 kOhm
thermistor on inputs 4-5 and a full bridge on inputs 6-7.
"""

import select
import struct
import sys
import time

import serial
from pymodbus.client import ModbusTcpClient

ANSWER_WAIT = 10.0  # seconds: a request the device does not answer leaves nothing to wait for


class Refused(Exception):
    pass


class Port:
    """The USB cable: opened once and kept open for the whole session."""

    def __init__(self, path):
        self.port = serial.Serial(path, timeout=0)
        self.pending = b""

    def close(self):
        self.port.close()

    def reply(self, wait):
        # A reply ends in its checksum byte and a carriage return.
        deadline = time.monotonic() + wait
        while b"\r" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Refused("no reply")
            ready, _, _ = select.select([self.port.fileno()], [], [], left)
            if ready:
                self.pending += self.port.read(4096)
        frame, self.pending = self.pending.split(b"\r", 1)
        text, checksum = frame[:-1], frame[-1]
        expected = sum(text) % 256
        expected = {0: 6, 10: 16, 13: 19}.get(expected, expected)
        if checksum != expected:
            raise Refused("checksum of %r" % frame)
        return text.decode("utf-8").rstrip(" ")

    def ask(self, code, items):
        """The payload of the reply to `% 0 0 <code> <items>`."""
        self.port.write(("%% 0 0 %05d %s" % (code, items)).encode("utf-8") + b"\r")
        reply = self.reply(ANSWER_WAIT)
        head = "0xA5 0x00 0x00 %05d " % code
        if not reply.startswith(head):
            raise Refused("%s answered %s" % (items, reply))
        return reply[len(head):].split(" ", 1)[1] if " " in reply[len(head):] else ""

    def set(self, code, items):
        payload = self.ask(code, items)
        if payload != "ERRID 15001;":
            raise Refused("%05d %s answered %s" % (code, items, payload))

    def values(self, code, items):
        """The items of a query's reply as a dictionary of texts."""
        payload = self.ask(code, items)
        if payload.startswith("ERRID"):
            raise Refused("%05d %s answered %s" % (code, items, payload))
        answer = {}
        for item in payload.split(";"):
            if item:
                key, _, value = item.partition(" ")
                answer[key] = value
        return answer


def listed(port, code, key):
    """The identifiers a listing (517, 532, 536) gives, numbered again from 1."""
    payload = port.ask(code, "%s ?;" % key)
    if payload.startswith("ERRID"):
        return []  # 517 with no channel answers 15344
    entries = payload[len(key) + 1:].rstrip(";")
    return [entry.split(":")[0] for entry in entries.split(",") if entry]


def channel_ids(port):
    """Identifier by input number plus one, from CHL ?."""
    payload = port.ask(517, "CHL ?;")
    if payload.startswith("ERRID"):
        return {}
    pairs = (entry.split(":") for entry in payload[len("CHL "):].rstrip(";").split(","))
    return {int(number): int(identifier) for identifier, number in pairs}


def set_up_over_serial(path):
    port = Port(path)
    try:
        # The model is 0 until the front end has reported: ask again.
        deadline = time.monotonic() + 60
        while port.values(100, "MODEL ?;")["MODEL"] == "0":
            if time.monotonic() > deadline:
                raise Refused("the model never came")
            time.sleep(0.5)
        # The Modbus client below works on the device's current user: with nobody on the screen,
        # the account logged in over the cable, while the cable stays plugged.
        port.set(501, "NAME kavri; PSW brisk;")
        print("logged in")

        # Start from nothing: identifiers change with every delete, so list again each time.
        for code, key, delete, item in ((532, "ACHL", 533, "ALMID"), (536, "TCHTL", 537, "TTHID")):
            while listed(port, code, key):
                port.set(delete, "%s %s;" % (item, listed(port, code, key)[0]))
        port.set(534, "TTYPE 1 TEVNT 0;")
        while channel_ids(port):
            port.set(518, "CHID %d;" % min(channel_ids(port).values()))
        print("cleared")

        # The flow meter: 4-20 mA on input 0 for 0-100 l/min.
        port.set(516, "CHID 1; CTYPE 0; ITYPE 3; STYPE 0; SSTYP 0; CPINO 0; IMIN 4; IMAX 20; DMIN 0; DMAX 100; "
                 "NAME Flow; DECP 1; IUTYP 17; UNIT 0; CUNIT l/min;")
        # A four-wire PT100 of 0.00385 on the pair 1 (inputs 2 and 3), in degrees Celsius.
        port.set(516, "CHID 2; CTYPE 0; ITYPE 0; STYPE 2; SSTYP 15; CPINO 1; NAME Coolant; DECP 2; UTYPE 1; UNIT 0;")
        # A 10 kOhm thermistor on the pair 2 (inputs 4 and 5).
        port.set(516, "CHID 3; CTYPE 0; ITYPE 0; STYPE 1; SSTYP 1; CPINO 2; NAME Ambient; DECP 1; UTYPE 1; UNIT 0;")
        ids = channel_ids(port)
        print("channels", sorted(ids.items()))

        # A high alarm on the flow at 75 l/min on output 2, every item given.
        port.set(531, "ALMID 1 CHID %d TFT 0; TLOW 0; TUPR 75; HYSTE 1; AOUT 2; LATH 0; SOC 0; AMAIL 0; "
                 "ASCRS 0; ABUZR 0; AENABLE 1;" % ids[1])
        # The log starts when the coolant reaches 60 degrees.
        port.set(535, "TTHID 1 CHID %d TFT 1; TUPR 60;" % ids[2])
        port.set(534, "TTYPE 1 TEVNT 5;")
        alarm = port.values(531, "ALMID 1 CHID ?; TFT ?; TUPR ?; AOUT ?; AENABLE ?;")
        threshold = port.values(535, "TTHID 1 CHID ?; TFT ?; TUPR ?;")
        trigger = port.values(534, "TTYPE 1 TEVNT ?;")
        print("alarm on", alarm["CHID"], "at", alarm["TUPR"], "output", alarm["AOUT"], "armed", alarm["AENABLE"])
        print("start at", threshold["TUPR"], "on", threshold["CHID"], "event", trigger["TEVNT"])

        # The thermistor's unit is not switched while an alarm stands on it: the alarm goes first.
        port.set(531, "ALMID 2 CHID %d TFT 0; TLOW 0; TUPR 40; HYSTE 1; AOUT 3; LATH 0; SOC 0; AMAIL 0; "
                 "ASCRS 0; ABUZR 0; AENABLE 0;" % ids[3])
        print("unit switch with an alarm on it:", port.ask(516, "CHID %d; UTYPE 0; UNIT 0;" % ids[3]))
        port.set(533, "ALMID %s;" % listed(port, 532, "ACHL")[-1])
        port.set(516, "CHID %d; UTYPE 0; UNIT 0;" % ids[3])
        ambient = port.values(516, "CHID %d UTYPE ?; UNIT ?; DMAX ?;" % ids[3])
        print("Ambient in UTYPE", ambient["UTYPE"], "UNIT", ambient["UNIT"], "up to", ambient["DMAX"])
        port.set(516, "CHID %d; UTYPE 1; UNIT 0;" % ids[3])

        # The coolant shown from 0 to 100 degrees only: the graph range follows.
        port.set(516, "CHID %d; DMIN 0; DMAX 100;" % ids[2])
        coolant = port.values(516, "CHID %d DMIN ?; DMAX ?; GMIN ?; GMAX ?;" % ids[2])
        print("Coolant shown", coolant["DMIN"], "to", coolant["DMAX"], "graph", coolant["GMIN"], "to",
              coolant["GMAX"])
    except BaseException:
        port.close()
        raise
    # The cable stays plugged, and the log-in with it, while the Modbus client works.
    return port


class Registers:
    def __init__(self, port):
        # One connection for the whole session: each new one is a new link.
        self.client = ModbusTcpClient("127.0.0.1", port=port, timeout=10, retries=0, reset_socket=False)
        if not self.client.connect():
            raise Refused("no Modbus connection")

    def asked(self, request, *args):
        answer = request(*args, slave=1)
        if answer.isError():
            raise Refused("Modbus: %s" % answer)
        return answer

    def read(self, address, count):
        return self.asked(self.client.read_holding_registers, address, count).registers

    def write(self, address, value):
        self.asked(self.client.write_register, address, value)

    def write_float(self, address, value):
        # Both halves in one request: the second one sends the value to the device.
        words = list(struct.unpack(">HH", struct.pack(">f", value)))
        self.asked(self.client.write_registers, address, words)

    def read_float(self, address):
        high, low = self.read(address, 2)
        return struct.unpack(">f", struct.pack(">HH", high, low))[0]

    def close(self):
        self.client.close()


def set_up_over_modbus(port):
    registers = Registers(port)
    try:
        # The strain gauge: a full bridge of 350 Ohm at 5 V (input code 24) on the pair 3, whose
        # positions are 7 and 8.
        registers.write(580, 7)
        registers.write(581, 24)
        # The coolant (the pair 1: positions 3 and 4) shown up to 90 degrees only.
        registers.write(580, 3)
        registers.write_float(588, 90.0)
        print("position 3: display up to %g" % registers.read_float(588))
        for position in (1, 3, 5, 7):
            registers.write(580, position)
            code, unit = registers.read(581, 2)
            print("position %d: input code %d, unit code %d" % (position, code, unit))
        # A one-input channel's value is at 530 + 2 * (n - 1), a pair's at 530 + 2 * (2n - 1), n
        # being the number CHL ? lists (the input, or the pair's index, plus one).
        places = (("Flow", 530), ("Coolant", 530 + 2 * (2 * 2 - 1)), ("Ambient", 530 + 2 * (2 * 3 - 1)),
                  ("Load", 530 + 2 * (2 * 4 - 1)))
        deadline = time.monotonic() + 60
        while any(registers.read_float(address) == 0 for _, address in places):
            if time.monotonic() > deadline:
                raise Refused("no live values")
            time.sleep(0.2)
        for name, address in places:
            print("%s %g" % (name, registers.read_float(address)))
    finally:
        registers.close()


def main():
    try:
        port = set_up_over_serial(sys.argv[1])
        try:
            set_up_over_modbus(int(sys.argv[2]))
        finally:
            # Pulling the cable ends the log-in.
            port.close()
    except Refused as refusal:
        print("refused:", refusal)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
