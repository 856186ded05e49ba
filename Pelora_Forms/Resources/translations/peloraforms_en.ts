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
    <message>
        <source>LOCATION_SERVICES_ALERT_TITLE</source>
        <extracomment>Location services alert title</extracomment>
        <translation>Location Services</translation>
    </message>
    <message>
        <source>LOCATION_SERVICES_DISABLED</source>
        <extracomment>Location services are disabled</extracomment>
        <translation>This computer can't tell where it is. Searches cover the whole world.</translation>
    </message>
    <message>
        <source>LOCATION_SERVICES_DENIED</source>
        <extracomment>Location services are denied</extracomment>
        <translation>Pelora Forms may not use your location. Searches cover the whole world.</translation>
    </message>
    <message>
        <source>BUTTON_OK</source>
        <extracomment>OK alert button</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>BUTTON_SETTINGS</source>
        <extracomment>Settings alert button</extracomment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>BUTTON_CANCEL</source>
        <extracomment>Location denied cancel button</extracomment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>SEARCH_RESULTS</source>
        <extracomment>Standard result text</extracomment>
        <translation>Search Results</translation>
    </message>
    <message>
        <source>SEARCH_RESULTS_LOCATION</source>
        <extracomment>Search result text with city</extracomment>
        <translation>Search Results near %1</translation>
    </message>
    <message>
        <source>TITLE_ALL_PLACES</source>
        <extracomment>All Places view controller title</extracomment>
        <translation>All Places</translation>
    </message>
</context>
</TS>
