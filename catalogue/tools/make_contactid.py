#!/usr/bin/env python3
"""Writes catalogue/contactid.csv, table `ContactID`: the Contact ID event codes with their
texts in English (`en`) and German (`de`).

    python3 catalogue/tools/make_contactid.py           # rewrite the CSV file
    python3 catalogue/tools/make_contactid.py --check   # exit 1 when the committed file is stale

Rows:
- the three-digit event code alone (e.g. "110"), the event's name;
- the four-character codes the editors use, qualifier then event code: "1" new event (opening
  for the open/close codes), "3" restore (closing), and for alarms, supervisories and troubles
  "6", a condition previously reported and still present;
- a few nine-character rows (code, two-digit group, three-digit zone) for the communicator's
  own events whose zone number names a reporting path.
`type` is the event class, the hundreds digit of the event code (1 alarm, 2 supervisory,
3 trouble, 4 open/close and access, 5 bypass and disable, 6 test and miscellaneous); `zu` says
whether the three-digit number of an event is a zone ("Z") or a user ("U").
Standard library only.
"""
import csv
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.dirname(HERE)

# (code, zone/user, English, German)
EVENTS = [
    (100, "Z", "Medical", "Notruf medizinisch"),
    (101, "Z", "Personal Emergency", "Persönlicher Notruf"),
    (102, "Z", "Fail to Report In", "Meldung ausgeblieben"),
    (110, "Z", "Fire Alarm", "Feueralarm"),
    (111, "Z", "Smoke Alarm", "Rauchmelder Alarm"),
    (112, "Z", "Combustion", "Verbrennungsalarm"),
    (113, "Z", "Water Flow", "Wasserfluss"),
    (114, "Z", "Heat Alarm", "Wärmemelder Alarm"),
    (115, "Z", "Pull Station", "Handfeuermelder"),
    (116, "Z", "Duct Alarm", "Lüftungskanal Alarm"),
    (117, "Z", "Flame Alarm", "Flammenmelder Alarm"),
    (118, "Z", "Fire Near Alarm", "Feuer Voralarm"),
    (120, "Z", "Panic Alarm", "Panikalarm"),
    (121, "U", "Duress", "Bedrohungsalarm"),
    (122, "Z", "Silent Panic", "Stiller Alarm"),
    (123, "Z", "Audible Panic", "Lauter Panikalarm"),
    (124, "Z", "Duress - Access Granted", "Bedrohung - Zutritt gewährt"),
    (125, "Z", "Duress - Egress Granted", "Bedrohung - Austritt gewährt"),
    (130, "Z", "Burglary", "Einbruch"),
    (131, "Z", "Perimeter Burglary", "Einbruch Außenhaut"),
    (132, "Z", "Interior Burglary", "Einbruch innen"),
    (133, "Z", "24 Hour Burglary (Safe)", "24-Stunden-Einbruch (Tresor)"),
    (134, "Z", "Entry/Exit Burglary", "Einbruch Eingang/Ausgang"),
    (135, "Z", "Day/Night Burglary", "Einbruch Tag/Nacht"),
    (136, "Z", "Outdoor Burglary", "Einbruch außen"),
    (137, "Z", "Tamper", "Sabotage"),
    (138, "Z", "Burglary Near Alarm", "Einbruch Voralarm"),
    (139, "Z", "Intrusion Verifier", "Einbruch bestätigt"),
    (140, "Z", "General Alarm", "Allgemeiner Alarm"),
    (141, "Z", "Polling Loop Open", "Ringbus offen"),
    (142, "Z", "Polling Loop Short", "Ringbus Kurzschluss"),
    (143, "Z", "Expansion Module Failure", "Erweiterungsmodul ausgefallen"),
    (144, "Z", "Sensor Tamper", "Sabotage Melder"),
    (145, "Z", "Expansion Module Tamper", "Sabotage Erweiterungsmodul"),
    (146, "Z", "Silent Burglary", "Stiller Einbruch"),
    (147, "Z", "Sensor Supervision Failure", "Melderüberwachung gestört"),
    (150, "Z", "24 Hour Non-Burglary", "24-Stunden-Alarm"),
    (151, "Z", "Gas Detected", "Gas erkannt"),
    (152, "Z", "Refrigeration", "Kühlung"),
    (153, "Z", "Loss of Heat", "Heizungsausfall"),
    (154, "Z", "Water Leakage", "Wasserleck"),
    (155, "Z", "Foil Break", "Alarmglas"),
    (156, "Z", "Day Trouble", "Tagstörung"),
    (157, "Z", "Low Bottled Gas Level", "Gasflasche fast leer"),
    (158, "Z", "High Temperature", "Übertemperatur"),
    (159, "Z", "Low Temperature", "Untertemperatur"),
    (161, "Z", "Loss of Air Flow", "Luftstrom ausgefallen"),
    (162, "Z", "Carbon Monoxide Detected", "Kohlenmonoxid erkannt"),
    (163, "Z", "Tank Level", "Tankfüllstand"),
    (200, "Z", "Fire Supervisory", "Brandschutz Überwachung"),
    (201, "Z", "Low Water Pressure", "Wasserdruck niedrig"),
    (202, "Z", "Low CO2", "CO2 niedrig"),
    (203, "Z", "Gate Valve Sensor", "Absperrventil"),
    (204, "Z", "Low Water Level", "Wasserstand niedrig"),
    (205, "Z", "Pump Activated", "Pumpe eingeschaltet"),
    (206, "Z", "Pump Failure", "Pumpe ausgefallen"),
    (300, "Z", "System Trouble", "Systemstörung"),
    (301, "Z", "AC Loss", "Netzausfall"),
    (302, "Z", "Low System Battery", "Akku schwach"),
    (303, "Z", "RAM Checksum Bad", "RAM-Prüfsumme falsch"),
    (304, "Z", "ROM Checksum Bad", "ROM-Prüfsumme falsch"),
    (305, "Z", "System Reset", "Systemneustart"),
    (306, "Z", "Panel Programming Changed", "Programmierung geändert"),
    (307, "Z", "Self-Test Failure", "Selbsttest fehlgeschlagen"),
    (308, "Z", "System Shutdown", "System abgeschaltet"),
    (309, "Z", "Battery Test Failure", "Akkutest fehlgeschlagen"),
    (310, "Z", "Ground Fault", "Erdschluss"),
    (311, "Z", "Battery Missing/Dead", "Akku fehlt oder defekt"),
    (312, "Z", "Power Supply Overcurrent", "Netzteil Überstrom"),
    (313, "U", "Engineer Reset", "Errichter-Rücksetzung"),
    (320, "Z", "Sounder/Relay Trouble", "Signalgeber/Relais Störung"),
    (321, "Z", "Bell 1 Trouble", "Sirene 1 Störung"),
    (322, "Z", "Bell 2 Trouble", "Sirene 2 Störung"),
    (323, "Z", "Alarm Relay Trouble", "Alarmrelais Störung"),
    (324, "Z", "Trouble Relay Trouble", "Störungsrelais Störung"),
    (325, "Z", "Reversing Relay Trouble", "Umkehrrelais Störung"),
    (326, "Z", "Notification Appliance Circuit 3 Trouble", "Signalkreis 3 Störung"),
    (327, "Z", "Notification Appliance Circuit 4 Trouble", "Signalkreis 4 Störung"),
    (330, "Z", "System Peripheral Trouble", "Peripheriestörung"),
    (331, "Z", "Polling Loop Open Trouble", "Ringbus offen Störung"),
    (332, "Z", "Polling Loop Short Trouble", "Ringbus Kurzschluss Störung"),
    (333, "Z", "Expansion Module Trouble", "Erweiterungsmodul Störung"),
    (334, "Z", "Repeater Failure", "Repeater ausgefallen"),
    (335, "Z", "Local Printer Out of Paper", "Drucker ohne Papier"),
    (336, "Z", "Local Printer Failure", "Drucker Störung"),
    (337, "Z", "Expansion Module DC Loss", "Erweiterungsmodul Gleichspannung fehlt"),
    (338, "Z", "Expansion Module Low Battery", "Erweiterungsmodul Akku schwach"),
    (339, "Z", "Expansion Module Reset", "Erweiterungsmodul Neustart"),
    (341, "Z", "Expansion Module Tamper Trouble", "Erweiterungsmodul Sabotage"),
    (342, "Z", "Expansion Module AC Loss", "Erweiterungsmodul Netzausfall"),
    (343, "Z", "Expansion Module Self-Test Failure", "Erweiterungsmodul Selbsttest fehlgeschlagen"),
    (344, "Z", "RF Receiver Jam Detected", "Funkempfänger gestört"),
    (350, "Z", "Communication Trouble", "Übertragungsstörung"),
    (351, "Z", "Telco 1 Fault", "Telefonleitung 1 Störung"),
    (352, "Z", "Telco 2 Fault", "Telefonleitung 2 Störung"),
    (353, "Z", "Long Range Radio Transmitter Fault", "Funksender Störung"),
    (354, "Z", "Failure to Communicate Event", "Ereignis nicht übertragen"),
    (355, "Z", "Loss of Radio Supervision", "Funküberwachung verloren"),
    (356, "Z", "Loss of Central Polling", "Abfrage der Zentrale verloren"),
    (357, "Z", "Long Range Radio VSWR Problem", "Funkantenne Störung"),
    (370, "Z", "Protection Loop Trouble", "Meldelinie Störung"),
    (371, "Z", "Protection Loop Open", "Meldelinie offen"),
    (372, "Z", "Protection Loop Short", "Meldelinie Kurzschluss"),
    (373, "Z", "Fire Trouble", "Brandmelder Störung"),
    (374, "Z", "Exit Error Alarm (Zone)", "Ausgangsfehler (Zone)"),
    (375, "Z", "Panic Zone Trouble", "Panikzone Störung"),
    (376, "Z", "Hold-Up Zone Trouble", "Überfallzone Störung"),
    (377, "Z", "Swinger Trouble", "Pendelsperre Störung"),
    (378, "Z", "Cross-Zone Trouble", "Zweimelderabhängigkeit Störung"),
    (380, "Z", "Sensor Trouble", "Melder Störung"),
    (381, "Z", "Loss of Supervision - RF", "Funküberwachung Melder verloren"),
    (382, "Z", "Loss of Supervision - RPM", "Busüberwachung Melder verloren"),
    (383, "Z", "Sensor Tamper Trouble", "Melder Sabotage Störung"),
    (384, "Z", "RF Low Battery", "Funkmelder Batterie schwach"),
    (385, "Z", "Smoke Detector High Sensitivity", "Rauchmelder Empfindlichkeit hoch"),
    (386, "Z", "Smoke Detector Low Sensitivity", "Rauchmelder Empfindlichkeit niedrig"),
    (387, "Z", "Intrusion Detector High Sensitivity", "Bewegungsmelder Empfindlichkeit hoch"),
    (388, "Z", "Intrusion Detector Low Sensitivity", "Bewegungsmelder Empfindlichkeit niedrig"),
    (389, "Z", "Sensor Self-Test Failure", "Melder Selbsttest fehlgeschlagen"),
    (391, "Z", "Sensor Watch Trouble", "Melderüberwachung Störung"),
    (392, "Z", "Drift Compensation Error", "Driftkompensation Fehler"),
    (393, "Z", "Maintenance Alert", "Wartung erforderlich"),
    (411, "U", "Callback Request Made", "Rückruf angefordert"),
    (412, "U", "Successful Download/Access", "Fernzugriff erfolgreich"),
    (413, "U", "Unsuccessful Access", "Fernzugriff fehlgeschlagen"),
    (414, "U", "System Shutdown Command Received", "Abschaltbefehl empfangen"),
    (415, "U", "Dialer Shutdown Command Received", "Wählgerät-Abschaltbefehl empfangen"),
    (416, "Z", "Successful Upload", "Hochladen erfolgreich"),
    (421, "U", "Access Denied", "Zutritt verweigert"),
    (422, "U", "Access Report by User", "Zutritt durch Benutzer"),
    (423, "Z", "Forced Access", "Gewaltsamer Zutritt"),
    (424, "U", "Egress Denied", "Austritt verweigert"),
    (425, "U", "Egress Granted", "Austritt gewährt"),
    (426, "Z", "Access Door Propped Open", "Tür offen gehalten"),
    (427, "Z", "Access Point Door Status Monitor Trouble", "Türkontakt Störung"),
    (428, "Z", "Access Point Request to Exit Trouble", "Austrittstaster Störung"),
    (429, "U", "Access Program Mode Entry", "Zutritt Programmiermodus Beginn"),
    (430, "U", "Access Program Mode Exit", "Zutritt Programmiermodus Ende"),
    (431, "U", "Access Threat Level Change", "Zutritt Bedrohungsstufe geändert"),
    (432, "Z", "Access Relay/Trigger Failure", "Zutrittsrelais Störung"),
    (433, "Z", "Access RTE Shunt", "Austrittstaster überbrückt"),
    (434, "Z", "Access DSM Shunt", "Türkontakt überbrückt"),
    (461, "Z", "Wrong Code Entry", "Falscher Code"),
    (462, "U", "Legal Code Entry", "Gültiger Code"),
    (463, "U", "Re-Arm After Alarm", "Scharf nach Alarm"),
    (464, "U", "Auto-Arm Time Extended", "Zwangsscharf verlängert"),
    (465, "Z", "Panic Alarm Reset", "Panikalarm zurückgesetzt"),
    (466, "U", "Service On/Off Premises", "Service vor Ort"),
    (501, "Z", "Access Reader Disable", "Leser gesperrt"),
    (520, "Z", "Sounder/Relay Disable", "Signalgeber/Relais gesperrt"),
    (521, "Z", "Bell 1 Disable", "Sirene 1 gesperrt"),
    (522, "Z", "Bell 2 Disable", "Sirene 2 gesperrt"),
    (523, "Z", "Alarm Relay Disable", "Alarmrelais gesperrt"),
    (524, "Z", "Trouble Relay Disable", "Störungsrelais gesperrt"),
    (525, "Z", "Reversing Relay Disable", "Umkehrrelais gesperrt"),
    (526, "Z", "Notification Appliance Circuit 3 Disable", "Signalkreis 3 gesperrt"),
    (527, "Z", "Notification Appliance Circuit 4 Disable", "Signalkreis 4 gesperrt"),
    (531, "Z", "Module Added", "Modul hinzugefügt"),
    (532, "Z", "Module Removed", "Modul entfernt"),
    (551, "Z", "Dialer Disabled", "Wählgerät gesperrt"),
    (552, "Z", "Radio Transmitter Disabled", "Funksender gesperrt"),
    (553, "Z", "Remote Upload/Download Disabled", "Fernprogrammierung gesperrt"),
    (570, "Z", "Zone/Sensor Bypass", "Zone/Melder abgeschaltet"),
    (571, "Z", "Fire Bypass", "Brandzone abgeschaltet"),
    (572, "Z", "24 Hour Zone Bypass", "24-Stunden-Zone abgeschaltet"),
    (573, "Z", "Burglary Bypass", "Einbruchzone abgeschaltet"),
    (574, "U", "Group Bypass", "Gruppe abgeschaltet"),
    (575, "Z", "Swinger Bypass", "Pendelsperre abgeschaltet"),
    (576, "Z", "Access Zone Shunt", "Zutrittszone überbrückt"),
    (577, "Z", "Access Point Bypass", "Zutrittspunkt abgeschaltet"),
    (601, "Z", "Manual Trigger Test Report", "Manuelle Testmeldung"),
    (602, "Z", "Periodic Test Report", "Routinemeldung"),
    (603, "Z", "Periodic RF Transmission", "Funk-Routinemeldung"),
    (604, "U", "Fire Test", "Brandtest"),
    (605, "Z", "Status Report to Follow", "Statusmeldung folgt"),
    (606, "Z", "Listen-In to Follow", "Mithören folgt"),
    (607, "U", "Walk Test Mode", "Gehtest"),
    (608, "Z", "Periodic Test - System Trouble Present", "Routinemeldung mit Störung"),
    (609, "Z", "Video Transmitter Active", "Videosender aktiv"),
    (611, "Z", "Point Tested OK", "Melder getestet"),
    (612, "Z", "Point Not Tested", "Melder nicht getestet"),
    (613, "Z", "Intrusion Zone Walk Tested", "Einbruchzone Gehtest"),
    (614, "Z", "Fire Zone Walk Tested", "Brandzone Gehtest"),
    (615, "Z", "Panic Zone Walk Tested", "Panikzone Gehtest"),
    (616, "Z", "Service Request", "Serviceanforderung"),
    (621, "Z", "Event Log Reset", "Ereignisspeicher gelöscht"),
    (622, "Z", "Event Log 50% Full", "Ereignisspeicher 50 % voll"),
    (623, "Z", "Event Log 90% Full", "Ereignisspeicher 90 % voll"),
    (624, "Z", "Event Log Overflow", "Ereignisspeicher übergelaufen"),
    (625, "U", "Time/Date Reset", "Datum/Uhrzeit gestellt"),
    (626, "Z", "Time/Date Inaccurate", "Datum/Uhrzeit ungenau"),
    (627, "Z", "Program Mode Entry", "Programmiermodus Beginn"),
    (628, "Z", "Program Mode Exit", "Programmiermodus Ende"),
    (629, "Z", "32 Hour Event Log Marker", "32-Stunden-Markierung"),
    (630, "Z", "Schedule Change", "Zeitplan geändert"),
    (631, "Z", "Exception Schedule Change", "Ausnahmezeitplan geändert"),
    (632, "Z", "Access Schedule Change", "Zutrittszeitplan geändert"),
    (641, "Z", "Senior Watch Trouble", "Seniorenüberwachung Störung"),
    (642, "U", "Latch-Key Supervision", "Schlüsselkind-Überwachung"),
    (654, "Z", "System Inactivity", "System inaktiv"),
]

# Open/close codes: qualifier 1 is the opening (disarm), 3 the closing (arm).
# (code, zone/user, English, German, English open, English close, German open, German close)
OPEN_CLOSE = [
    (400, "U", "Open/Close", "Unscharf/Scharf", "Open", "Close", "Unscharf", "Scharf"),
    (401, "U", "Open/Close by User", "Unscharf/Scharf durch Benutzer", "Open by User",
     "Close by User", "Unscharf durch Benutzer", "Scharf durch Benutzer"),
    (402, "U", "Group Open/Close", "Gruppe unscharf/scharf", "Group Open", "Group Close",
     "Gruppe unscharf", "Gruppe scharf"),
    (403, "U", "Automatic Open/Close", "Automatisch unscharf/scharf", "Automatic Open",
     "Automatic Close", "Automatisch unscharf", "Automatisch scharf"),
    (404, "U", "Late to Open/Close", "Zu spät unscharf/scharf", "Late to Open", "Late to Close",
     "Zu spät unscharf", "Zu spät scharf"),
    (405, "U", "Deferred Open/Close", "Verzögert unscharf/scharf", "Deferred Open",
     "Deferred Close", "Verzögert unscharf", "Verzögert scharf"),
    (406, "U", "Cancel", "Abbruch", "Cancel", "Cancel Restore", "Abbruch", "Abbruch beendet"),
    (407, "U", "Remote Arm/Disarm", "Fern scharf/unscharf", "Remote Disarm", "Remote Arm",
     "Fern unscharf", "Fern scharf"),
    (408, "U", "Quick Arm", "Schnell scharf", "Quick Disarm", "Quick Arm", "Schnell unscharf",
     "Schnell scharf"),
    (409, "U", "Keyswitch Open/Close", "Schlüsselschalter unscharf/scharf", "Keyswitch Open",
     "Keyswitch Close", "Schlüsselschalter unscharf", "Schlüsselschalter scharf"),
    (441, "U", "Armed Stay", "Intern scharf", "Stay Disarm", "Armed Stay", "Intern unscharf",
     "Intern scharf"),
    (442, "U", "Keyswitch Armed Stay", "Schlüsselschalter intern scharf",
     "Keyswitch Stay Disarm", "Keyswitch Armed Stay", "Schlüsselschalter intern unscharf",
     "Schlüsselschalter intern scharf"),
    (450, "U", "Exception Open/Close", "Unscharf/Scharf außerhalb der Zeit", "Exception Open",
     "Exception Close", "Unscharf außerhalb der Zeit", "Scharf außerhalb der Zeit"),
    (451, "U", "Early Open/Close", "Zu früh unscharf/scharf", "Early Open", "Early Close",
     "Zu früh unscharf", "Zu früh scharf"),
    (452, "U", "Late Open/Close", "Verspätet unscharf/scharf", "Late Open", "Late Close",
     "Verspätet unscharf", "Verspätet scharf"),
    (453, "U", "Failed to Open", "Nicht unscharf geschaltet", "Failed to Open",
     "Failed to Open Restore", "Nicht unscharf geschaltet", "Nicht unscharf geschaltet Ende"),
    (454, "U", "Failed to Close", "Nicht scharf geschaltet", "Failed to Close",
     "Failed to Close Restore", "Nicht scharf geschaltet", "Nicht scharf geschaltet Ende"),
    (455, "U", "Auto-Arm Failed", "Zwangsscharf fehlgeschlagen", "Auto-Arm Failed",
     "Auto-Arm Failed Restore", "Zwangsscharf fehlgeschlagen", "Zwangsscharf fehlgeschlagen Ende"),
    (456, "U", "Partial Arm", "Teilscharf", "Partial Disarm", "Partial Arm", "Teilunscharf",
     "Teilscharf"),
    (457, "U", "Exit Error (User)", "Ausgangsfehler (Benutzer)", "Exit Error (User)",
     "Exit Error Restore", "Ausgangsfehler (Benutzer)", "Ausgangsfehler Ende"),
    (458, "U", "User on Premises", "Benutzer vor Ort", "User on Premises", "User Left Premises",
     "Benutzer vor Ort", "Benutzer gegangen"),
    (459, "U", "Recent Close", "Kürzlich scharf geschaltet", "Recent Close", "Recent Close",
     "Kürzlich scharf geschaltet", "Kürzlich scharf geschaltet"),
]

# Communicator events whose zone number names the reporting path (group 00).
PATH_EVENTS = [(354, "Failure to Communicate - Path #%s", "Übertragung fehlgeschlagen - Weg #%s",
                "Communication Restored - Path #%s", "Übertragung wiederhergestellt - Weg #%s")]

RESTORE_EN, RESTORE_DE = " Restore", " - Ende"
STILL_EN, STILL_DE = " (still present)", " (besteht weiter)"

HEADER = """\
# Table ContactID: Contact ID event codes and their texts, one column per language (en, de);
# the program picks the column named by its language setting.
# Generated by catalogue/tools/make_contactid.py; edit the generator, not this file.
#
# cid: the code as text. Three characters: the event code alone. Four characters (the codes the
# editors offer): qualifier and event code, 1 new event or opening, 3 restore or closing, 6
# still present. Nine characters: qualifier, event code, group (2 digits) and zone (3 digits).
# type: event class, the hundreds digit (1 alarm, 2 supervisory, 3 trouble, 4 open/close and
# access, 5 bypass and disable, 6 test and miscellaneous). zu: "Z" zone, "U" user number.
"""


def rows():
    out = []
    entries = [(c, zu, en, de, en, en + RESTORE_EN, de, de + RESTORE_DE) for c, zu, en, de in EVENTS]
    entries += OPEN_CLOSE
    for code, zu, en, de, en1, en3, de1, de3 in sorted(entries):
        cls = code // 100
        out.append(("%03d" % code, cls, zu, en, de))
        out.append(("1%03d" % code, cls, zu, en1, de1))
        out.append(("3%03d" % code, cls, zu, en3, de3))
        if cls <= 3:
            out.append(("6%03d" % code, cls, zu, en1 + STILL_EN, de1 + STILL_DE))
    for code, en1, de1, en3, de3 in PATH_EVENTS:
        for path, letter in enumerate("ABCD", start=1):
            out.append(("1%03d00%03d" % (code, path), code // 100, "Z", en1 % letter, de1 % letter))
            out.append(("3%03d00%03d" % (code, path), code // 100, "Z", en3 % letter, de3 % letter))
    cids = [r[0] for r in out]
    assert len(set(cids)) == len(cids), "duplicate cid"
    return sorted(out, key=lambda r: (len(r[0]), r[0]))


def render():
    buf = io.StringIO()
    buf.write(HEADER)
    writer = csv.writer(buf, lineterminator="\n")
    writer.writerow(["cid", "type", "zu", "en", "de"])
    writer.writerows(rows())
    return buf.getvalue()


def main():
    path = os.path.join(CATALOGUE, "contactid.csv")
    text = render()
    if "--check" in sys.argv[1:]:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() != text:
                print("stale, run catalogue/tools/make_contactid.py", file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
