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
        <translation>Design form templates row by row from more than 15 input types: text, dates, pickers, images, videos, barcodes and more.</translation>
    </message>
    <message>
        <source>Powerful features desc</source>
        <extracomment>Landing screen: the text under "Powerful features"</extracomment>
        <translation>Scan text and barcodes, measure with augmented reality, pick places on a map, sign forms and affix your own stamps.</translation>
    </message>
    <message>
        <source>Create PDF and Collaborate desc</source>
        <extracomment>Landing screen: the text under "Create PDF and Collaborate"</extracomment>
        <translation>Turn filled forms into branded PDFs, lock them with a password, e-mail and share them, or export them to Excel and Google Sheets.</translation>
    </message>
</context>
</TS>
