/*
 * The two sign-in states: signed in or signed out.
 */
#pragma once

enum class GoogleSignedInState { signedIn, signedOut };
