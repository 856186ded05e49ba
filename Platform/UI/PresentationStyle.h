#pragma once

// How a modally presented screen covers what lies under it.
enum class PresentationStyle {
    FullScreen,         // covers the whole window; what lies under it disappears
    CurrentContext,     // covers the presenting context; what lies under it disappears
    OverCurrentContext, // covers the presenting context; what lies under it stays visible
    OverFullScreen,     // covers the whole window; what lies under it stays visible (alerts)
};
