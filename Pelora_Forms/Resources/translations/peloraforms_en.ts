<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  The English strings table, keyed by the English text. Only keys whose text
  differs from the key need a message here: any other key shows as itself.
  See LocalizationTable.h for how to add a key.
-->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>PeloraForms</name>
    <message>
        <source>Build your form desc</source>
        <extracomment>Landing screen: the text under "Build your form"</extracomment>
        <translation>Design form templates row by row with over 15 input types, from dates to barcodes.</translation>
    </message>
    <message>
        <source>Powerful features desc</source>
        <extracomment>Landing screen: the text under "Powerful features"</extracomment>
        <translation>Scan text and barcodes, measure in AR, pick places on a map and stamp your forms.</translation>
    </message>
    <message>
        <source>Create PDF and Collaborate desc</source>
        <extracomment>Landing screen: the text under "Create PDF and Collaborate"</extracomment>
        <translation>Turn forms into branded PDFs, share them or export them to Excel and Google Sheets.</translation>
    </message>
</context>
</TS>
