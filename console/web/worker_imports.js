// Placed before the whole of the game's glue, which is an ES module run as a
// module worker: the page's message names, from the one module that defines
// them.
import { FromGame, ToGame, ToSpeaker } from './protocol.js';
